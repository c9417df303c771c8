/*
 * Plays named sounds through the presenter on the main thread. The name is captured by value. An
 * empty name or the sound setting being set skips playback.
 */
#include "support/SoundNotification.h"

#include "support/DefaultsKeys.h"
#include "support/MainThread.h"
#include "support/Presenter.h"

#include <QSettings>

void SoundNotification::playSoundNamed(const QString &name)
{
    if (name.isEmpty() || isSoundDisabled())
        return;
    MainThread::run([name] { Presenter::current().playSound(name); });
}

bool SoundNotification::isSoundDisabled()
{
    return QSettings().value(QLatin1String(DefaultsKeys::kSoundKey), false).toBool();
}
