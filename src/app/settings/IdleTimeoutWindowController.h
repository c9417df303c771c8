#pragma once
// The idle-timeout sheet of the settings window: the user picks after how long without input
// the application ends (never, 5, 10, 30 or 60 minutes), stored under "IdleTime" in seconds.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class IdleTimeoutWindowController : public QDialog {
    Q_OBJECT
public:
    explicit IdleTimeoutWindowController(QWidget *parent = nullptr);

    void onWindowLoad();
    void updateLanguageStrings();
    void applyTheme();
    void loadTimeoutCombo();
    void comboBoxSelectionIsChanging();
    void applyButtonclicked();
    void closeModal();

    // The seconds stored for a choice, and the choice shown for stored seconds.
    static int secondsForChoice(int index);
    static int choiceForSeconds(qint64 seconds);

private:
    QComboBox *timeoutComboBox = nullptr;
    QStringList timeoutArray;
    QPushButton *applyButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QGroupBox *idelTimeoutBox = nullptr;
    QLabel *timeOutIntervalLabel = nullptr;
};
