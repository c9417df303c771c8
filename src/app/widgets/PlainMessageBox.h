#pragma once
// A message box that shows its title line and its message as plain text, whatever they hold:
// the texts often come from the server. The title goes in the main text and the message in
// the informative text, as alerts here are laid out; a message that fits in a reasonable width
// is kept on one line. Being a window of its own, it wears the stored theme itself.
//
// Whatever it is given, its whole frame, its buttons included, stays inside the available area
// of its screen: shown, and after every change of its message, it shows as much of the message
// as fits (see Listing) and takes its new size and place at once, in one step of the window
// system's, so that the window never stands at a size or a place it does not draw.
#include <QMessageBox>
#include <QStringList>

#include <cstdint>
#include <functional>

class PlainMessageBox : public QMessageBox {
    Q_OBJECT
public:
    using CountLine = std::function<QString(int64_t notListed)>;
    // A message of a text and entries after it: the box lists as many of the entries, from the
    // first, as leave its whole frame inside the available area of its screen, and ends with
    // countLine(n) for the n it does not list, notListed of them never among the entries. Where
    // not even the text and the first entry fit, their end is cut; a message of a text alone is
    // cut the same way.
    struct Listing {
        QString text;
        QStringList entries;
        // Between the entries, and before the count line; the text and the first entry have an
        // empty line between them.
        QString separator = QStringLiteral("\n\n");
        int64_t notListed = 0;
        CountLine countLine;
    };

    PlainMessageBox(Icon icon, const QString &title, const QString &message, QWidget *parent = nullptr);
    // Replaces the message, still shown as plain text.
    void setMessage(const QString &message);
    // A message of entries alone, an empty line between two.
    void setEntries(const QStringList &entries, int64_t notListed, CountLine countLine);
    void setListing(Listing listing);
    // Makes it an alert of the whole application: modal to every window, in front of them and
    // active, so that what blocks them is in sight and has the keyboard (a window kept above the
    // others, the trade ticket, leaves its level while it stands). Shown while the trader works in
    // another program, it waits in front of the application's windows without the keyboard (see
    // setVisible). Before it is shown.
    void makeApplicationModal();
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class Measure;
    struct Fitted;

    QString unfitted() const;
    QString head(qsizetype listed) const;
    QString composed(qsizetype listed, qsizetype headLength) const;
    Fitted fitted() const;
    Fitted fittedHead(const std::function<bool(qsizetype listed, qsizetype headLength)> &fits, qsizetype listed,
                      bool wholeTooLong, Fitted &best, Measure &measure) const;
    void showFitted(const Fitted &fitted, bool placed);
    QMargins frame() const;
    QRect frameInside(QSize size) const;
    void keepInsideScreen();
    void moveFrameTo(QPoint corner);

    Listing listing_;

    // Shown while another program was in use: it blocks no window yet.
    bool isAside() const;
    void blockOnceInUse();
};
