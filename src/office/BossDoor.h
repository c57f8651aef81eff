#pragma once
// BossDoor: the door of the boss's office (`parede_chefe.porta`) as the character
// sequences use it, whichever level draws it.

namespace tribolan {

class BossDoor {
public:
    virtual ~BossDoor() = default;
    /// Swings the door open.
    virtual void abrir() = 0;
    /// Swings it shut; it ends closed.
    virtual void fechar() = 0;
};

} // namespace tribolan
