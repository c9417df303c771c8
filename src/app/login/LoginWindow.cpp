/*
 * Builds the login window in code, with a login box on the left and a connection drawer on the
 * right, and turns each user action into one of the class's signals for the application delegate.
 * The builders create every control and store it in a member pointer. The constructor must run
 * them before naming the controls and connecting them, because both of those steps read those
 * pointers. After that the window changes only through its setters: setBusy swaps the login and
 * cancel buttons and locks the form, while updateLanguageStrings and applyTheme are left for the
 * caller to run whenever the language or theme changes.
 */
#include "login/LoginWindow.h"

#include "AppTexts.h"
#include "support/LanguageIds.h"
#include "widgets/AppTheme.h"
#include "widgets/CustomTextField.h"
#include "widgets/ObjectNames.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <initializer_list>

LoginWindow::LoginWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("LoginWindow"));
    auto *central = new QWidget(this);
    auto *row = new QHBoxLayout(central);
    row->addWidget(buildLoginBox());
    row->addWidget(buildDrawer());
    // With SetFixedSize the window takes the layout's size hint and cannot be resized by hand, so
    // opening or closing the drawer widens or narrows the whole window.
    row->setSizeConstraint(QLayout::SetFixedSize);
    setCentralWidget(central);
    // The drawer starts closed and the login box stands alone.
    setDrawerOpen(false);
    // This runs after the builders because each pointer in the list is still nullptr until they
    // have run.
    nameObjects({{usernameTextField, "usernameTextField"},
                 {passwordTextField, "passwordTextField"},
                 {serverTextField, "serverTextField"},
                 {portTextField, "portTextField"},
                 {connectionModeSegmentedControl, "connectionModeSegmentedControl"},
                 {liveSegment, "liveSegment"},
                 {demoSegment, "demoSegment"},
                 {CheckBox, "CheckBox"},
                 {loginProgressIndicator, "loginProgressIndicator"},
                 {loginButton, "loginButton"},
                 {cancelButton, "cancelButton"},
                 {demouserCreationButton, "demouserCreationButton"},
                 {openliveaccountButton, "openliveaccountButton"},
                 {resetdefaultsButton, "resetdefaultsButton"},
                 {drawerButton, "drawerButton"},
                 {languagesComboBox, "languagesComboBox"},
                 {loginBox, "loginBox"},
                 {connectionsettingsBox, "connectionsettingsBox"},
                 {rightDrawer, "rightDrawer"}});
    connectControls();
}

void LoginWindow::connectControls()
{
    connect(loginButton, &QPushButton::clicked, this, &LoginWindow::loginRequested);
    connect(cancelButton, &QPushButton::clicked, this, &LoginWindow::cancelRequested);
    // Return in the form presses the login button, as in a dialog with a default button.
    for (QLineEdit *field : {usernameTextField, passwordTextField})
        connect(field, &QLineEdit::returnPressed, loginButton, [this] {
            // While a login is under way setBusy hides the login button, so Return in either field
            // does nothing until the login ends.
            if (loginButton->isVisible() && loginButton->isEnabled())
                loginButton->click();
        });
    // QCheckBox::clicked carries the new checked state and fires only on a user click, so
    // setRemembersLogin never emits rememberLoginClicked.
    connect(CheckBox, &QCheckBox::clicked, this, &LoginWindow::rememberLoginClicked);
    connect(resetdefaultsButton, &QPushButton::clicked, this, &LoginWindow::resetDefaultsRequested);
    connect(drawerButton, &QPushButton::clicked, this, [this] { setDrawerOpen(!isDrawerOpen()); });
    // activated fires only when the user picks an entry, never on setCurrentIndex, so showLanguage
    // cannot echo back as languageChosen.
    connect(languagesComboBox, &QComboBox::activated, this, &LoginWindow::languageChosen);
    connect(openliveaccountButton, &QPushButton::clicked, this, &LoginWindow::liveAccountRequested);
    connect(demouserCreationButton, &QPushButton::clicked, this, &LoginWindow::demoAccountRequested);
}

QWidget *LoginWindow::buildSegments()
{
    auto *box = new QWidget(this);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The ids given to the two buttons below, 0 for live and 1 for demo, are the values that
    // selectedSegment returns and setSelectedSegment takes.
    connectionModeSegmentedControl = new QButtonGroup(this);
    // In an exclusive group a checked button cannot be unchecked by clicking it again, so once
    // live is checked one of the two segments stays checked.
    connectionModeSegmentedControl->setExclusive(true);
    liveSegment = new QPushButton(box);
    demoSegment = new QPushButton(box);
    for (QPushButton *segment : {liveSegment, demoSegment}) {
        segment->setCheckable(true);
        segment->setStyleSheet(QStringLiteral(
            "QPushButton { background-color: rgb(90, 90, 90); color: white; border: 1px solid rgb(60, 60, 60);"
            " padding: 3px; } QPushButton:checked { background-color: rgb(42, 110, 180); }"
            " QPushButton:disabled { color: rgb(160, 160, 160); }"));
        layout->addWidget(segment);
    }
    connectionModeSegmentedControl->addButton(liveSegment, 0);
    connectionModeSegmentedControl->addButton(demoSegment, 1);
    liveSegment->setChecked(true);
    // idClicked fires only for user clicks, not for setChecked, so setSelectedSegment does not
    // emit segmentChanged.
    connect(connectionModeSegmentedControl, &QButtonGroup::idClicked, this, &LoginWindow::segmentChanged);
    return box;
}

QWidget *LoginWindow::buildLoginBox()
{
    loginBox = new QGroupBox(this);
    auto *layout = new QVBoxLayout(loginBox);
    layout->addWidget(buildSegments());

    usernameTextField = new QLineEdit(loginBox);
    passwordTextField = new QLineEdit(loginBox);
    passwordTextField->setEchoMode(QLineEdit::Password);
    layout->addWidget(usernameTextField);
    layout->addWidget(passwordTextField);

    CheckBox = new QCheckBox(loginBox);
    layout->addWidget(CheckBox);

    loginProgressIndicator = new QProgressBar(loginBox);
    // The bar stays hidden until setBusy(true) shows it.
    loginProgressIndicator->setRange(0, 0); // busy indicator
    loginProgressIndicator->setTextVisible(false);
    loginProgressIndicator->setMaximumHeight(8);
    loginProgressIndicator->hide();
    layout->addWidget(loginProgressIndicator);

    auto *buttons = new QHBoxLayout;
    drawerButton = new QPushButton(QStringLiteral("⚙"), loginBox);
    drawerButton->setFixedWidth(32);
    loginButton = new QPushButton(loginBox);
    loginButton->setDefault(true);
    cancelButton = new QPushButton(loginBox);
    // Cancel stays hidden until setBusy(true) puts it in the login button's place.
    cancelButton->hide();
    buttons->addWidget(drawerButton);
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addWidget(loginButton);
    layout->addLayout(buttons);

    demouserCreationButton = new QPushButton(loginBox);
    openliveaccountButton = new QPushButton(loginBox);
    demouserCreationButton->setFlat(true);
    openliveaccountButton->setFlat(true);
    layout->addWidget(demouserCreationButton);
    layout->addWidget(openliveaccountButton);

    languagesComboBox = new QComboBox(loginBox);
    layout->addWidget(languagesComboBox);
    loginBox->setMinimumWidth(280);
    return loginBox;
}

QWidget *LoginWindow::buildDrawer()
{
    rightDrawer = new QFrame(this);
    rightDrawer->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(rightDrawer);
    connectionsettingsBox = new QGroupBox(rightDrawer);
    auto *form = new QVBoxLayout(connectionsettingsBox);
    serverTextField = new QLineEdit(connectionsettingsBox);
    portTextField = new CustomTextField(connectionsettingsBox);
    resetdefaultsButton = new QPushButton(connectionsettingsBox);
    form->addWidget(serverTextField);
    form->addWidget(portTextField);
    form->addWidget(resetdefaultsButton);
    layout->addWidget(connectionsettingsBox);
    layout->addStretch();
    rightDrawer->setMinimumWidth(220);
    return rightDrawer;
}

int LoginWindow::selectedSegment() const
{
    // This returns 0 for live and 1 for demo, or -1 if no button in the group is checked.
    return connectionModeSegmentedControl->checkedId();
}

void LoginWindow::setSelectedSegment(int segment)
{
    // An id outside 0 and 1 has no button, so the call changes nothing, and in no case does it
    // emit segmentChanged.
    if (QAbstractButton *button = connectionModeSegmentedControl->button(segment))
        button->setChecked(true);
}

bool LoginWindow::isDrawerOpen() const
{
    // isHidden reports the drawer's own state even before the window is shown, whereas isVisible
    // would be false for as long as the window itself is hidden.
    return !rightDrawer->isHidden();
}

void LoginWindow::setDrawerOpen(bool open)
{
    rightDrawer->setVisible(open);
}

QString LoginWindow::userName() const
{
    return usernameTextField->text();
}

QString LoginWindow::password() const
{
    return passwordTextField->text();
}

QString LoginWindow::server() const
{
    return serverTextField->text();
}

QString LoginWindow::port() const
{
    return portTextField->text();
}

void LoginWindow::setUserName(const QString &userName)
{
    usernameTextField->setText(userName);
}

void LoginWindow::setPassword(const QString &password)
{
    passwordTextField->setText(password);
}

void LoginWindow::setServer(const QString &server)
{
    serverTextField->setText(server);
}

void LoginWindow::setPort(const QString &port)
{
    portTextField->setText(port);
}

void LoginWindow::focusPassword()
{
    passwordTextField->setFocus();
}

bool LoginWindow::remembersLogin() const
{
    return CheckBox->isChecked();
}

void LoginWindow::setRemembersLogin(bool remember)
{
    CheckBox->setChecked(remember);
}

void LoginWindow::setBusy(bool busy)
{
    loginButton->setVisible(!busy);
    cancelButton->setVisible(busy);
    // The list is spelled out as initializer_list<QWidget *> because its items have different
    // types, and a braced list of them could not deduce one type. drawerButton is not in the list,
    // so the drawer can still be opened and closed during a login.
    for (QWidget *control : std::initializer_list<QWidget *>{
             demouserCreationButton, openliveaccountButton, usernameTextField, passwordTextField, serverTextField,
             portTextField, liveSegment, demoSegment, CheckBox, languagesComboBox})
        control->setEnabled(!busy);
    loginProgressIndicator->setVisible(busy);
}

void LoginWindow::setLanguages(const QStringList &names)
{
    // The blocker keeps the combo box from emitting currentIndexChanged while its items are
    // replaced.
    const QSignalBlocker blocker(languagesComboBox);
    languagesComboBox->clear();
    languagesComboBox->addItems(names);
}

void LoginWindow::showLanguage(int index)
{
    const QSignalBlocker blocker(languagesComboBox);
    languagesComboBox->setCurrentIndex(index);
}

void LoginWindow::updateLanguageStrings()
{
    // The window title, the login button and the login box's title all use the same text id.
    setWindowTitle(appText(LanguageIds::k0037));
    liveSegment->setText(appText(LanguageIds::k0417));
    demoSegment->setText(appText(LanguageIds::k0465));
    usernameTextField->setPlaceholderText(appText(LanguageIds::k0065));
    passwordTextField->setPlaceholderText(appText(LanguageIds::k0078));
    serverTextField->setPlaceholderText(appText(LanguageIds::k0080));
    portTextField->setPlaceholderText(appText(LanguageIds::k0079));
    CheckBox->setText(appText(LanguageIds::k10998));
    loginButton->setText(appText(LanguageIds::k0037));
    cancelButton->setText(appText(LanguageIds::k0060));
    resetdefaultsButton->setText(appText(LanguageIds::k0105));
    loginBox->setTitle(appText(LanguageIds::k0037));
    connectionsettingsBox->setTitle(appText(LanguageIds::k10973));
    demouserCreationButton->setText(appText(LanguageIds::k0313));
    openliveaccountButton->setText(appText(LanguageIds::k10988));
}

void LoginWindow::applyTheme(int theme)
{
    ThemeRequest request;
    request.windows = {this};
    // Of the text fields, only the user name and password fields are passed to the theme.
    request.textFields = {usernameTextField, passwordTextField};
    request.drawers = {rightDrawer};
    AppTheme::applyTheme(request, theme);
}

void LoginWindow::submit()
{
    // Going through click() emits clicked, so loginRequested travels the same path as a mouse
    // press. QAbstractButton::click does nothing when the button is disabled.
    loginButton->click();
}
