#pragma once
// One broker notice: its subject, the time of its first text and that text, all as plain text,
// each read in its own direction. A notice of which no text is held shows its subject and an
// empty time and body.
#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;

class NoticeMessageWindowController : public QDialog {
    Q_OBJECT
public:
    explicit NoticeMessageWindowController(QWidget *parent = nullptr);

    // Shows the notice held under the room id; does not raise the window.
    void showWindow(const QString &roomId);
    void applyTheme();

private:
    QLabel *subjectTitleLabel = nullptr;
    QLabel *subjectLabel = nullptr;
    QLabel *timeLabel = nullptr;
    QLabel *messageTitleLabel = nullptr;
    QPlainTextEdit *messageTextView = nullptr;
};
