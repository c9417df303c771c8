/*
 * Holds the logging default presenter and a raw pointer to an installed one; current() picks the
 * installed one when it is set. The default writes each alert, banner, notification and sound to
 * the info log, is never locked, and runs dismissal callbacks at once. BannerSpec's helpers choose
 * what a banner shows while locked and trim its text, and ListedAlert flattens into one text for
 * showAlertThen.
 */
#include "support/Presenter.h"

#include "support/LanguageString.h"
#include "support/NoticeLanguageIds.h"
#include "support/RateLimitedLog.h"

#include <QDebug>
#include <utility>

namespace {
Presenter g_loggingPresenter;
// Not owned here: install stores the pointer, and current() uses it until install is called again.
Presenter *g_installed = nullptr;
RateLimitedLog g_floodLog;
} // namespace

QString BannerSpec::cut(const QString &text)
{
    if (text.size() <= kMaxTextLength)
        return text;
    qsizetype end = kMaxTextLength - 1;
    // A surrogate pair is never split.
    if (text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end) + QChar(0x2026);
}

QString BannerSpec::titleWhenLocked() const
{
    // The locked title replaces the title only when the banner is not shown whole and it has a
    // locked title of its own.
    return showsWholeWhenLocked || lockedTitle.isEmpty() ? title : lockedTitle;
}

QString BannerSpec::textWhenLocked() const
{
    if (showsWholeWhenLocked)
        return text;
    return lockedText.isEmpty() ? Presenter::arrivedWhileLockedText() : lockedText;
}

QString Presenter::arrivedWhileLockedText()
{
    return LanguageString::stringForKey(QLatin1String(LanguageIds::k31640));
}

void Presenter::showAlert(const QString &message, const QString &title)
{
    qInfo().noquote() << "alert:" << title << "-" << message;
}

void Presenter::showAlertThen(const QString &message, const QString &title, std::function<void()> dismissed)
{
    showAlert(message, title);
    if (dismissed)
        dismissed();
}

QString ListedAlert::wholeText() const
{
    QStringList shown = lines;
    // Without countLine no count line is added, even when lines were left out.
    if (notListed > 0 && countLine)
        shown << countLine(notListed);
    // The extra '\n' after the text, once joined with '\n', leaves an empty line: text "A", lines
    // {"x"} and two not listed give "A", "", "x", then countLine(2).
    if (!text.isEmpty())
        shown.prepend(text + u'\n');
    return shown.join(u'\n');
}

void Presenter::showListedAlertThen(const ListedAlert &alert, std::function<void()> dismissed)
{
    showAlertThen(alert.wholeText(), alert.title, std::move(dismissed));
}

void Presenter::showBanner(const BannerSpec &banner)
{
    qInfo().noquote() << "banner:" << banner.title << "-" << banner.subtitle << "-" << banner.text;
}

void Presenter::showLocalNotification(const QString &title, const QString &subtitle)
{
    qInfo().noquote() << "notification:" << title << "-" << subtitle;
}

void Presenter::showLocalNotice(const QString &title, const QString &subtitle, const QString &lockedTitle,
                                const QString &lockedText, bool)
{
    // isLocked is virtual, so a presenter that overrides it makes this pick the locked pair;
    // standsApart plays no part here.
    if (isLocked())
        showLocalNotification(lockedTitle, lockedText);
    else
        showLocalNotification(title, subtitle);
}

// Without windows there is nothing to join: each is the alert it always was.
void Presenter::showConfirmation(const QString &message, const QString &title)
{
    showAlert(message, title);
}

void Presenter::playSound(const QString &name)
{
    qInfo().noquote() << "sound:" << name;
}

// The logging default shows nothing, so it has nothing to hide.
void Presenter::setLocked(bool /*locked*/) {}

bool Presenter::isLocked() const
{
    return false;
}

void Presenter::logBannersNotBuilt(int64_t total)
{
    g_floodLog.warning(QStringLiteral("a flood of banners: %1 in all gave way before they were shown").arg(total));
}

Presenter &Presenter::current()
{
    return g_installed ? *g_installed : g_loggingPresenter;
}

void Presenter::install(Presenter *presenter)
{
    g_installed = presenter;
}
