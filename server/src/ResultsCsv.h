#pragma once
// ResultsCsv: the players' results as CSV for teachers (RFC 4180): UTF-8 with a byte-order
// mark (so that spreadsheets read the accents right), a header line, comma-separated fields,
// CRLF line ends. Every text field is quoted, with its quotes doubled; numbers are plain.
// A text that a spreadsheet would take for a formula (starting with =, +, -, @, a tab or a
// carriage return) gets a leading apostrophe, so opening the file runs nothing.

#include "ResultsExport.h"

#include <string>
#include <vector>

namespace tribolan::server {

class ResultsCsv {
public:
    static constexpr const char* kHeader =
        "Matrícula,Nome,Categoria,Nível,Pontos,Casos ganhos,Casos perdidos,Última atividade";

    static std::string write(const std::vector<PlayerResult>& rows);

    /// One text field, guarded and quoted.
    static std::string text(const std::string& value);
};

} // namespace tribolan::server
