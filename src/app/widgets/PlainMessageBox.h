#pragma once
// A message box that shows its title line and its message as plain text, whatever they hold:
// the texts often come from the server. The title goes in the main text and the message in
// the informative text, as alerts here are laid out; a message that fits in a reasonable width
// is kept on one line. Being a window of its own, it wears the stored theme itself.
#include <QMessageBox>

class PlainMessageBox : public QMessageBox {
    Q_OBJECT
public:
    PlainMessageBox(Icon icon, const QString &title, const QString &message, QWidget *parent = nullptr);
    // Replaces the message, still shown as plain text.
    void setMessage(const QString &message);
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
    // Shown while another program was in use: it blocks no window yet.
    bool isAside() const;
    void blockOnceInUse();
};
