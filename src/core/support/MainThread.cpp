/*
 * Runs work on the application object's thread. run executes at once when already there, and
 * otherwise queues the work on the application object. With no application instance, the work runs
 * at once on the caller's thread. The context overloads check the context through a QPointer on
 * the main thread and skip the work if it was destroyed.
 */
#include "support/MainThread.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

bool MainThread::isCurrent()
{
    const QCoreApplication *app = QCoreApplication::instance();
    // With no application, every thread counts as the main one.
    return !app || QThread::currentThread() == app->thread();
}

void MainThread::post(std::function<void()> work)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        work();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

void MainThread::run(std::function<void()> work)
{
    if (isCurrent())
        work();
    else
        post(std::move(work));
}

void MainThread::post(const QObject *context, std::function<void()> work)
{
    // Checked and run on the main thread, where the context object is also destroyed.
    post([guard = QPointer<const QObject>(context), work = std::move(work)] {
        if (guard)
            work();
    });
}

void MainThread::run(const QObject *context, std::function<void()> work)
{
    if (isCurrent())
        work();
    else
        post(context, std::move(work));
}
