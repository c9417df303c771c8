/*
 * Drives a headless check of the application's start by polling every 200 ms from construction.
 * The login form is submitted once, as soon as it is visible. After that, each tick re-runs the
 * checks in order: a logged-in main window, a watchlist in which every row's prices have moved
 * from their first-seen values while the model reports live data, and five non-empty account
 * labels. The first tick on which all pass exits the event loop with 0. The tick that finds the
 * deadline expired runs the checks with logging on and exits with 1 unless they pass then.
 */
#include "RunCheck.h"

#include "DesktopAppDelegate.h"
#include "login/LoginWindow.h"
#include "mainwindow/MainWindowController.h"
#include "watchlist/WatchlistTableController.h"
#include "watchlist/WatchlistTableModel.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QStringList>

namespace {
// The status bar's figures of the account, by object name.
const char *const kFigures[] = {"AccountIdTextField", "BalanceTextField", "equityTextField", "UsedMarginTextField",
                                "AvailableMarginTextField"};
} // namespace

// The cast widens before multiplying, so a large count of seconds cannot overflow int; the
// deadline starts counting here, not at the first tick.
RunCheck::RunCheck(DesktopAppDelegate &delegate, int seconds)
    : delegate_(delegate), deadline_(qint64(seconds) * 1000)
{
    connect(&timer_, &QTimer::timeout, this, &RunCheck::step);
    timer_.start(200);
}

void RunCheck::step()
{
    // The deadline is read before the checks, so the expiring tick still gets a full try and only
    // logs and fails if that try misses.
    const bool verdict = deadline_.hasExpired();
    if (!loginSubmitted_)
        loginSubmitted_ = submitLogin();
    // The && order matters: pricesLive and figuresShown call into mWindowController() directly,
    // relying on loggedIn having found a MainWindowController, and on a verdict tick only the
    // first failing check logs.
    if (loginSubmitted_ && loggedIn(verdict) && pricesLive(verdict) && figuresShown(verdict)) {
        qInfo().noquote() << "run check passed: live prices" << prices_ << "and" << figures_;
        finish(0);
    } else if (verdict) {
        // Without a submitted login no check ran, so this is the only reason logged.
        if (!loginSubmitted_)
            qWarning() << "run check failed: no login window";
        finish(1);
    }
}

bool RunCheck::submitLogin()
{
    LoginWindow *form = delegate_.window();
    // Returning false keeps loginSubmitted_ unset, so later ticks try again; once true it latches
    // and the form is never submitted twice.
    if (!form || !form->isVisible())
        return false;
    // The loopback broker takes any password.
    if (form->password().isEmpty())
        form->setPassword(form->userName());
    form->submit();
    return true;
}

bool RunCheck::loggedIn(bool verdict) const
{
    if (delegate_.loginSuccess && qobject_cast<MainWindowController *>(delegate_.mWindowController()))
        return true;
    if (verdict)
        qWarning() << "run check failed: no login, or no main window after it";
    return false;
}

bool RunCheck::pricesLive(bool verdict)
{
    // A missing table or model leaves rows at 0, which fails the check below.
    const auto *table = delegate_.mWindowController()->findChild<WatchlistTableController *>();
    const WatchlistTableModel *model = table ? table->model() : nullptr;
    const int rows = model ? model->rowCount() : 0;
    QStringList moved, still;
    for (int row = 0; row < rows; ++row) {
        const QString bid = model->cellText(row, model->columnOf(WatchlistTableModel::BID_WL));
        const QString ask = model->cellText(row, model->columnOf(WatchlistTableModel::ASK_WL));
        const QString code = model->codeAt(row);
        const QString shown = code + QLatin1Char(' ') + bid + QLatin1Char('/') + ask;
        // The first sighting is the baseline, keyed by code. For example, "X 1.1/1.2" first and "X
        // 1.1/1.3" later counts as moved; a row with an empty bid or ask stays still.
        if (!firstPrices_.contains(code))
            firstPrices_.insert(code, shown);
        (shown != firstPrices_.value(code) && !bid.isEmpty() && !ask.isEmpty() ? moved : still) << shown;
    }
    // Every row must have moved and none may still be waiting; prices_ keeps the latest strings
    // for the success line.
    if (rows > 0 && still.isEmpty() && model->isDataLive()) {
        prices_ = moved.join(QStringLiteral(", "));
        return true;
    }
    if (verdict)
        qWarning().noquote() << "run check failed:" << rows << "instruments in the watchlist, prices"
                             << (model && model->isDataLive() ? "live," : "not live,")
                             << "no price moved for" << still.join(QStringLiteral(", "));
    return false;
}

bool RunCheck::figuresShown(bool verdict)
{
    QStringList figures;
    // The labels are looked up by object name anywhere under the main window, and the first
    // missing or empty one fails the check, naming it.
    for (const char *name : kFigures) {
        const auto *label = delegate_.mWindowController()->findChild<QLabel *>(QString::fromLatin1(name));
        if (!label || label->text().isEmpty()) {
            if (verdict)
                qWarning() << "run check failed: no account figure in" << name;
            return false;
        }
        figures << label->text();
    }
    figures_ = figures.join(QStringLiteral(", "));
    return true;
}

void RunCheck::finish(int code)
{
    timer_.stop();
    // Stopping the timer keeps further ticks from calling step after the exit has been asked for;
    // the code becomes the event loop's return value.
    QCoreApplication::exit(code);
}
