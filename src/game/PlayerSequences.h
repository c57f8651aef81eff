#pragma once
// PlayerSequences: the character sequences of every level and channel as data. For
// each (level, channel): which clip the controller listens to for which event and how
// it reacts (the listening table), and the steps that start the sequence (the start
// table). PlayerController runs them.

#include <string>
#include <vector>

namespace tribolan {

/// How the character controller reacts to a clip's announcement.
enum class Reaction {
    OpenDoor,         ///< the boss's door opens
    CloseDoor,        ///< and closes
    PlayerToTop,      ///< the player in front of the furniture
    HideInternPhone,  ///< mesa_estagiario.phone hidden
    ShowInternPhone,  ///< and shown
    HideManagerPhone, ///< mesa_gerente.phone hidden
    ShowManagerPhone, ///< and shown
    ChangeIndexes,    ///< the wall, the manager's desk and its chair in front of the player
    RestartBoss,      ///< the boss plays from frame 29
    TurnBoss,         ///< the boss holds on frame 100, turned towards the intern
    Nothing,          ///< heard, no action
    ManagerDeskFront, ///< the manager's desk and its chair in front of the player
    InternDone,       ///< level 2: the second intern hidden, the second manager pose plays
    HangUp,           ///< level 3: the player hangs up (desligando)
    ColleagueToDesk,  ///< level 3: the colleague steps in front of the desk
    ColleagueToBoss,  ///< level 3: the desk is put beside mesa_inferior in depth
    CallOver,         ///< level 3: the colleague stops typing and walks (heard once)
    End,              ///< the sequence ends: SHOW_QUESTION
};

/// The walking colleague chosen by the level screen (level 3), in place of a path.
inline constexpr const char* kWalkingColleague = "@indo";

struct ListenRow {
    std::string clip; ///< path below the player clip, or kWalkingColleague
    std::string event;
    Reaction reaction;
};

struct StartStep {
    enum class Kind {
        Show,            ///< the part shown
        Play,            ///< the part played
        EmailMarker,     ///< emailCall.trig to frame 2 and held; emailCall shown
        PlayContainer,   ///< the level-2 door container's play_()
        StopInternRun,   ///< the second intern's canRunAnimation cleared
        HideInternPhone, ///< mesa_estagiario.phone hidden at once
    } kind;
    std::string part; ///< for Show and Play
};

struct Sequence {
    int level = 1;
    int channel = 0;
    std::vector<ListenRow> listen;
    std::vector<StartStep> start;
};

class PlayerSequences {
public:
    /// Every sequence of the office.
    static const std::vector<Sequence>& all();
    /// The sequence of a level (1 to 3) and channel, or nullptr when there is none.
    static const Sequence* find(int level, int channel);
};

} // namespace tribolan
