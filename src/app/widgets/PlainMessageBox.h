#pragma once
// A message box that shows its title line and its message as plain text, whatever they hold:
// the texts often come from the server. The title goes in the main text and the message in
// the informative text, as alerts here are laid out; a message that fits in a reasonable width
// is kept on one line. Being a window of its own, it wears the stored theme itself.
#include <QMessageBox>
#include <QStringList>

#include <cstdint>
#include <functional>

class PlainMessageBox : public QMessageBox {
    Q_OBJECT
public:
    PlainMessageBox(Icon icon, const QString &title, const QString &message, QWidget *parent = nullptr);
    // Replaces the message, still shown as plain text.
    void setMessage(const QString &message);
    // A message of entries, an empty line between two: the box lists as many of them, from the
    // first, as leave its whole frame inside the available area of its screen, and ends with
    // countLine(n) for the n it does not list, notListed of them never among the entries. A
    // first entry too long to fit alone is cut. Shown, it moves where it must to stay inside.
    using CountLine = std::function<QString(int64_t notListed)>;
    void setEntries(const QStringList &entries, int64_t notListed, CountLine countLine);
    // Makes it an alert of the whole application: modal to every window, in front of them and
    // active, so that what blocks them is in sight and has the keyboard (a window kept above the
    // others, the trade ticket, leaves its level while it stands). Shown while the trader works in
    // another program, it waits in front of the application's windows without the keyboard (see
    // setVisible). Before it is shown.
    void makeApplicationModal();
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showMessage(const QString &message);
    void widenForMessage();
    void keepRoomForWindowTitle();
    void fitEntries();
    QString entriesText(qsizetype listed, const QString &first) const;
    bool fitsScreen() const;
    QMargins frame() const;
    void keepInsideScreen();

    QStringList entries_;
    int64_t notListed_ = 0;
    CountLine countLine_;

    // Shown while another program was in use: it blocks no window yet.
    bool isAside() const;
    void blockOnceInUse();
};
