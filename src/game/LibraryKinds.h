#pragma once
// LibraryKinds: the six kinds of reference material of a case, in the order the library
// panel arms its buttons: the panel button's name, the session list that holds the
// case's entries of that kind, and how an entry of the kind is opened.

#include "core/LibraryItem.h"
#include "core/Singleton.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace tribolan {

struct LibraryKind {
    enum class Opens {
        Document, ///< the server's address of the stored path, in the browser
        Video,    ///< the stored address, unchanged, in the browser
        Text      ///< the text itself, in a text box of the game
    };
    std::string_view button;  ///< the kind button's instance name in the library panel
    std::string_view heading; ///< the title of the kind's list
    std::optional<std::vector<LibraryItem>> Singleton::*list;
    Opens opens;
};

inline constexpr std::array<LibraryKind, 6> kLibraryKinds = {{
    {"PDF", "Arquivos PDF", &Singleton::libraryPDF, LibraryKind::Opens::Document},
    {"DOC", "Documentos", &Singleton::libraryDOC, LibraryKind::Opens::Document},
    {"YOU", "Vídeos", &Singleton::libraryYOU, LibraryKind::Opens::Video},
    {"PPT", "Apresentações", &Singleton::libraryPPT, LibraryKind::Opens::Document},
    {"TXT", "Textos", &Singleton::libraryTXT, LibraryKind::Opens::Text},
    {"IMG", "Imagens", &Singleton::libraryIMG, LibraryKind::Opens::Document},
}};

} // namespace tribolan
