#pragma once
// The font-size sheet of the settings window: the text size of the watchlist and, apart from
// it, of the positions tables, each 10, 12, 16 or 20 points, stored under "WatchlistFontSize"
// and "PositionsFontSize". The tables take a stored size at their next refresh; Apply also
// tells the main window at once (fontSizesApplied).
#include <QDialog>
#include <QStringList>
#include <cstdint>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class FontSizeSettingsWindowController : public QDialog {
    Q_OBJECT
public:
    explicit FontSizeSettingsWindowController(QWidget *parent = nullptr);

    // Every opening: Apply off, texts, theme, the stored sizes.
    void onWindowLoad();
    void updateLanguageStrings();
    void applyTheme();
    void loadData();
    // The name of a size ("" for one that is not offered), and the size of a combo index.
    static QString getNameForFontSize(int64_t size);
    static uint64_t getFontSizeAtIndex(uint64_t index);
    void comboBoxSelectionIsChanging(QComboBox *combo, int index);
    void applyButtonClicked();
    void closeWindowSheet();

signals:
    void fontSizesApplied();

private:
    QComboBox *watchlistComboBox = nullptr;
    QComboBox *positionsComboBox = nullptr;
    QStringList fontSizes;
    uint64_t wlFontSize = 0;
    uint64_t poFontSize = 0;
    QPushButton *applyButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QGroupBox *fontSizeBox = nullptr;
    QLabel *watchlistLabel = nullptr;
    QLabel *positionsLabel = nullptr;
};
