/*
 * A modal sheet where the user picks an idle limit from five fixed choices and saves it in seconds
 * under DefaultsKeys::IDLE_TIME_KEY. The constructor builds the widgets and the choice texts once,
 * fills the combo box and calls onWindowLoad. The owner calls onWindowLoad again before each
 * showing, which resets the sheet. The Apply button stays disabled until a choice is activated,
 * and Apply writes the seconds for that choice and accepts the dialog. Cancel rejects the dialog
 * without writing anything.
 */
#include "settings/IdleTimeoutWindowController.h"

#include "AppTexts.h"
#include "support/DefaultsKeys.h"
#include "support/LanguageIds.h"
#include "widgets/AppTheme.h"
#include "widgets/FirstField.h"
#include "widgets/ObjectNames.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {
// The seconds for each combo index, in the order of timeoutArray. Index 0 stores 0, and 300
// seconds matches the "5 %1" text at index 1.
constexpr int kChoiceSeconds[] = {0, 300, 600, 1800, 3600};
constexpr int kChoiceCount = int(std::size(kChoiceSeconds));
} // namespace

IdleTimeoutWindowController::IdleTimeoutWindowController(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("IdleTimeoutWindowController"));
    idelTimeoutBox = new QGroupBox(this);
    timeOutIntervalLabel = new QLabel(idelTimeoutBox);
    timeoutComboBox = new QComboBox(idelTimeoutBox);
    auto *row = new QHBoxLayout(idelTimeoutBox);
    row->addWidget(timeOutIntervalLabel);
    row->addWidget(timeoutComboBox, 1);

    applyButton = new QPushButton(this);
    cancelButton = new QPushButton(this);
    nameObjects({{idelTimeoutBox, "idelTimeoutBox"},
                 {timeOutIntervalLabel, "timeOutIntervalLabel"},
                 {timeoutComboBox, "timeoutComboBox"},
                 {applyButton, "applyButton"},
                 {cancelButton, "cancelButton"}});
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addWidget(applyButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(idelTimeoutBox);
    layout->addLayout(buttons);

    connect(timeoutComboBox, &QComboBox::activated, this, &IdleTimeoutWindowController::comboBoxSelectionIsChanging);
    connect(applyButton, &QPushButton::clicked, this, &IdleTimeoutWindowController::applyButtonclicked);
    connect(cancelButton, &QPushButton::clicked, this, &IdleTimeoutWindowController::closeModal);

    // The choice texts are made once, in the language selected now.
    const QString minutes = appText(LanguageIds::k0228);
    // There must be exactly one text per entry of kChoiceSeconds, in the same order, because the
    // combo index is used directly as the index into that table.
    timeoutArray = {appText(LanguageIds::k0497), QStringLiteral("5 %1").arg(minutes),
                    QStringLiteral("10 %1").arg(minutes), QStringLiteral("30 %1").arg(minutes),
                    QStringLiteral("60 %1").arg(minutes)};
    // The combo box must be filled before onWindowLoad, which reads timeoutArray to set the
    // placeholder text.
    loadTimeoutCombo();
    onWindowLoad();
}

int IdleTimeoutWindowController::secondsForChoice(int index)
{
    // Any index outside the table gives -1, and applyButtonclicked treats -1 as nothing to save.
    // The index -1 that onWindowLoad leaves in place takes this path.
    return index >= 0 && index < kChoiceCount ? kChoiceSeconds[index] : -1;
}

int IdleTimeoutWindowController::choiceForSeconds(qint64 seconds)
{
    // The search starts at 1, so 0 and any value not in the table both fall through to choice 0.
    // For example, 1800 gives 3, while 900 gives 0.
    for (int i = 1; i < kChoiceCount; ++i) {
        if (kChoiceSeconds[i] == seconds)
            return i;
    }
    return 0;
}

void IdleTimeoutWindowController::loadTimeoutCombo()
{
    // The box is cleared first, so calling this again does not append a second set of texts.
    timeoutComboBox->clear();
    timeoutComboBox->addItems(timeoutArray);
}

void IdleTimeoutWindowController::onWindowLoad()
{
    updateLanguageStrings();
    applyTheme();
    // Apply stays off until the activated signal fires, which happens only on a user pick, so
    // reopening the sheet never resaves the old value.
    applyButton->setEnabled(false);
    // Only the shown text follows the stored limit; no choice is selected until the user picks one.
    const qint64 stored = QSettings().value(DefaultsKeys::IDLE_TIME_KEY, 0).toLongLong();
    timeoutComboBox->setCurrentIndex(-1);
    timeoutComboBox->setPlaceholderText(timeoutArray.value(choiceForSeconds(stored)));
    focusFirstField(this);
}

void IdleTimeoutWindowController::updateLanguageStrings()
{
    idelTimeoutBox->setTitle(appText(LanguageIds::k0372));
    timeOutIntervalLabel->setText(appText(LanguageIds::k0413));
    applyButton->setText(appText(LanguageIds::k0373));
    cancelButton->setText(appText(LanguageIds::k0060));
}

void IdleTimeoutWindowController::applyTheme()
{
    ThemeRequest request;
    request.windows = {this};
    request.valueCombos = {timeoutComboBox};
    AppTheme::applyTheme(request, AppTheme::storedTheme());
}

void IdleTimeoutWindowController::comboBoxSelectionIsChanging()
{
    applyButton->setEnabled(true);
}

void IdleTimeoutWindowController::applyButtonclicked()
{
    // With no pick the index is -1 and the method returns without writing or closing the dialog.
    const int seconds = secondsForChoice(timeoutComboBox->currentIndex());
    if (seconds < 0)
        return;
    QSettings settings;
    settings.setValue(DefaultsKeys::IDLE_TIME_KEY, seconds);
    // The value is synced before accept(), so anything that reads the setting once the sheet
    // closes sees the new limit.
    settings.sync();
    accept();
}

void IdleTimeoutWindowController::closeModal()
{
    reject();
}
