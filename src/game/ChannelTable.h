#pragma once
// ChannelTable: what names each of the four case channels (door 0, e-mail 1, phone 2,
// manager 3) in the level screen, the sound events and the analytics, in one table.

#include "core/Constants.h"

#include <array>

namespace tribolan {

struct ChannelInfo {
    const char* sensor;      ///< the invisible tap zone
    const char* call;        ///< the call indicator (holds `clock`)
    const char* queueButton; ///< the add-to-queue button's layout class
    const char* startSound;
    const char* stopSound;
    const char* label; ///< analytics label
    int (*closeDelay)();
    char key; ///< the key that answers the call (Porta, E-mail, Telefone, Gerente)
};

class ChannelTable {
public:
    static const ChannelInfo& of(int channel) { return table()[static_cast<size_t>(channel)]; }
    static constexpr int count = Constants::SENSOR_COUNT;

private:
    static const std::array<ChannelInfo, Constants::SENSOR_COUNT>& table() {
        static const std::array<ChannelInfo, Constants::SENSOR_COUNT> channels = {{
            {"doorQ", "doorCall", "BtAddQueueDoor", Constants::START_DOOR_SOUND,
             Constants::STOP_DOOR_SOUND, "Porta", &Constants::getCloseDoorDelay, 'p'},
            {"emailQ", "emailCall", "BtAddQueueEmail", Constants::START_EMAIL_SOUND,
             Constants::STOP_EMAIL_SOUND, "Email", &Constants::getCloseEmailDelay, 'e'},
            {"phoneQ", "phoneCall", "BtAddQueuePhone", Constants::START_PHONE_SOUND,
             Constants::STOP_PHONE_SOUND, "Telefone", &Constants::getClosePhoneDelay, 't'},
            {"managerQ", "managerCall", "BtAddQueueManager", Constants::START_MANAGER_SOUND,
             Constants::STOP_MANAGER_SOUND, "Gerente", &Constants::getCloseManagerDelay, 'g'},
        }};
        return channels;
    }
};

} // namespace tribolan
