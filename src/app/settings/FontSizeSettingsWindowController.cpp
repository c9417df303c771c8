/*
 * Builds the font-size dialog: two combos, for the watchlist and for the positions tables, each
 * listing the same four sizes by their localized names. Every opening disables Apply, refreshes
 * texts and theme, and reads both stored sizes into wlFontSize and poFontSize. Each size's name is
 * shown as placeholder text with no item selected. A user's pick enables Apply and maps the combo
 * index to a size. Apply saves both values, emits fontSizesApplied and accepts; Cancel rejects
 * without saving.
 */
#include "settings/FontSizeSettingsWindowController.h"

#include "AppTexts.h"
#include "support/DefaultsKeys.h"
#include "support/LanguageIds.h"
#include "support/PreferenceManager.h"
#include "widgets/AppTheme.h"
#include "widgets/ObjectNames.h"
#include "widgets/FirstField.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// kSizes and kSizeNames are parallel: combo index i means size kSizes[i] shown as kSizeNames[i].
// kSizeCount comes from kSizes alone, so both arrays must keep the same length and order.
constexpr uint64_t kSizes[] = {10, 12, 16, 20};
const char *const kSizeNames[] = {LanguageIds::k11023, LanguageIds::k11024, LanguageIds::k11025, LanguageIds::k11026};
constexpr int kSizeCount = int(std::size(kSizes));

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

// Shows the text without selecting an item: no choice is made until the user picks one.
void showText(QComboBox *combo, const QString &text)
{
    // With no current item, the placeholder shows the stored size. Picking any item, even the one
    // matching the stored size, is then a user choice.
    combo->setCurrentIndex(-1);
    combo->setPlaceholderText(text);
}
} // namespace

FontSizeSettingsWindowController::FontSizeSettingsWindowController(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FontSizeSettingsWindowController"));
    fontSizeBox = new QGroupBox(this);
    watchlistLabel = new QLabel(fontSizeBox);
    positionsLabel = new QLabel(fontSizeBox);
    watchlistComboBox = new QComboBox(fontSizeBox);
    positionsComboBox = new QComboBox(fontSizeBox);
    watchlistLabel->setBuddy(watchlistComboBox);
    positionsLabel->setBuddy(positionsComboBox);
    auto *grid = new QGridLayout(fontSizeBox);
    grid->addWidget(watchlistLabel, 0, 0);
    grid->addWidget(watchlistComboBox, 0, 1);
    grid->addWidget(positionsLabel, 1, 0);
    grid->addWidget(positionsComboBox, 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(1, 160);

    applyButton = new QPushButton(this);
    cancelButton = new QPushButton(this);
    applyButton->setDefault(true);
    nameObjects({{fontSizeBox, "fontSizeBox"},
                 {watchlistLabel, "watchlistLabel"},
                 {positionsLabel, "positionsLabel"},
                 {watchlistComboBox, "watchlistComboBox"},
                 {positionsComboBox, "positionsComboBox"},
                 {applyButton, "applyButton"},
                 {cancelButton, "cancelButton"}});
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addWidget(applyButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fontSizeBox);
    layout->addLayout(buttons);

    // activated fires only on user interaction, so the clear and addItems calls in loadData do not
    // enable Apply.
    for (QComboBox *combo : {watchlistComboBox, positionsComboBox})
        connect(combo, &QComboBox::activated, this,
                [this, combo](int index) { comboBoxSelectionIsChanging(combo, index); });
    connect(applyButton, &QPushButton::clicked, this, &FontSizeSettingsWindowController::applyButtonClicked);
    connect(cancelButton, &QPushButton::clicked, this, &FontSizeSettingsWindowController::closeWindowSheet);
    onWindowLoad();
}

void FontSizeSettingsWindowController::onWindowLoad()
{
    applyButton->setEnabled(false);
    updateLanguageStrings();
    applyTheme();
    loadData();
    focusFirstField(this);
}

void FontSizeSettingsWindowController::updateLanguageStrings()
{
    setWindowTitle(appText(LanguageIds::k11027));
    fontSizeBox->setTitle(appText(LanguageIds::k11027));
    watchlistLabel->setText(appText(LanguageIds::k20313));
    positionsLabel->setText(appText(LanguageIds::k30516));
    applyButton->setText(appText(LanguageIds::k0373));
    cancelButton->setText(appText(LanguageIds::k0060));
}

void FontSizeSettingsWindowController::applyTheme()
{
    ThemeRequest request;
    request.windows = {this};
    request.valueCombos = {watchlistComboBox, positionsComboBox};
    AppTheme::applyTheme(request, AppTheme::storedTheme());
}

QString FontSizeSettingsWindowController::getNameForFontSize(int64_t size)
{
    // A linear match on the size: for 16, the loop finds kSizes[2] and returns the text of
    // kSizeNames[2].
    for (int i = 0; i < kSizeCount; ++i)
        if (int64_t(kSizes[i]) == size)
            return appText(key(kSizeNames[i]));
    // A stored size outside the four leaves the placeholder empty while its value is still kept.
    return QString(QLatin1String(""));
}

uint64_t FontSizeSettingsWindowController::getFontSizeAtIndex(uint64_t index)
{
    // Out-of-range indexes give 0; comboBoxSelectionIsChanging range-checks before calling.
    return index < uint64_t(kSizeCount) ? kSizes[index] : 0;
}

void FontSizeSettingsWindowController::loadData()
{
    watchlistComboBox->clear();
    positionsComboBox->clear();
    // The list is rebuilt on each load so that item texts follow the current language.
    fontSizes.clear();
    for (const char *name : kSizeNames)
        fontSizes.append(appText(key(name)));
    watchlistComboBox->addItems(fontSizes);
    positionsComboBox->addItems(fontSizes);
    // A stored size that is not offered is kept as it is and shown without a name.
    wlFontSize = uint64_t(PreferenceManager::getFontSizeInfoForKey(key(DefaultsKeys::kWatchlistFontSize)));
    poFontSize = uint64_t(PreferenceManager::getFontSizeInfoForKey(key(DefaultsKeys::kPositionsFontSize)));
    showText(watchlistComboBox, getNameForFontSize(int64_t(wlFontSize)));
    showText(positionsComboBox, getNameForFontSize(int64_t(poFontSize)));
}

void FontSizeSettingsWindowController::comboBoxSelectionIsChanging(QComboBox *combo, int index)
{
    // Apply turns on before the range check, so even an out-of-range index enables it.
    applyButton->setEnabled(true);
    if (index < 0 || index >= kSizeCount)
        return;
    if (combo == watchlistComboBox)
        wlFontSize = getFontSizeAtIndex(uint64_t(index));
    else if (combo == positionsComboBox)
        poFontSize = getFontSizeAtIndex(uint64_t(index));
}

void FontSizeSettingsWindowController::applyButtonClicked()
{
    // Both sizes are written every time; the unchanged one re-saves the value loaded in loadData.
    PreferenceManager::saveFontSizeInfo(wlFontSize, key(DefaultsKeys::kWatchlistFontSize));
    PreferenceManager::saveFontSizeInfo(poFontSize, key(DefaultsKeys::kPositionsFontSize));
    emit fontSizesApplied();
    accept();
}

void FontSizeSettingsWindowController::closeWindowSheet()
{
    // Nothing is saved; the next opening reloads both stored sizes and discards any unapplied
    // picks.
    reject();
}
