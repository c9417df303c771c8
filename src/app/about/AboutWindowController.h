#pragma once
// The about window: the application's name, its version, a disclaimer and the rights
// notice. One per run (held by AppGUIObjects); closing only hides it, and each opening
// refreshes its title, theme and texts.
#include <QDialog>

class QLabel;

class AboutWindowController : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindowController(QWidget *parent = nullptr);

    void windowDidAppear();
    void applyTheme();
    void loadData();
    void closeWindow();

    // The disclaimer with every "{0}" turned into a blank line.
    static QString disclaimerText(const QString &raw);
    static QString rightsNotice();

private:
    QLabel *appNameLabel = nullptr;
    QLabel *versionLabel = nullptr;
    QLabel *disclaimerLabel = nullptr;
    QLabel *rightsLabel = nullptr;
};
