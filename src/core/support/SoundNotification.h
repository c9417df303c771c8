#pragma once
// The application's named sounds ("order", "welcome", "cancelOrder", "connectionLost"),
// silenced by the user's "SoundKey" setting.
#include <QString>

class SoundNotification {
public:
    // Plays the sound on the main thread unless sounds are off or no name is given. Any
    // thread may call it.
    static void playSoundNamed(const QString &name);
    // True when the user switched sounds off; a missing setting reads as on.
    static bool isSoundDisabled();
};
