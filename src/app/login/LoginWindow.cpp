#include "login/LoginWindow.h"

#include "widgets/CustomTextField.h"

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
#include <QVBoxLayout>

LoginWindow::LoginWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("LoginWindow"));
    auto *central = new QWidget(this);
    auto *row = new QHBoxLayout(central);
    row->addWidget(buildLoginBox());
    row->addWidget(buildDrawer());
    row->setSizeConstraint(QLayout::SetFixedSize);
    setCentralWidget(central);
    setDrawerOpen(false);
}

QWidget *LoginWindow::buildSegments()
{
    auto *box = new QWidget(this);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    connectionModeSegmentedControl = new QButtonGroup(this);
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
    connect(connectionModeSegmentedControl, &QButtonGroup::idClicked, this, &LoginWindow::segmentChanged);
    return box;
}

QWidget *LoginWindow::buildLoginBox()
{
    loginBox = new QGroupBox(this);
    auto *layout = new QVBoxLayout(loginBox);
    layout->addWidget(buildSegments());

    usernameTextField = new QLineEdit(loginBox);
    usernameTextField->setObjectName(QStringLiteral("usernameTextField"));
    passwordTextField = new QLineEdit(loginBox);
    passwordTextField->setEchoMode(QLineEdit::Password);
    layout->addWidget(usernameTextField);
    layout->addWidget(passwordTextField);

    CheckBox = new QCheckBox(loginBox);
    layout->addWidget(CheckBox);

    loginProgressIndicator = new QProgressBar(loginBox);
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
    rightDrawer->setObjectName(QStringLiteral("rightDrawer"));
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
    return connectionModeSegmentedControl->checkedId();
}

void LoginWindow::setSelectedSegment(int segment)
{
    if (QAbstractButton *button = connectionModeSegmentedControl->button(segment))
        button->setChecked(true);
}

bool LoginWindow::isDrawerOpen() const
{
    return !rightDrawer->isHidden();
}

void LoginWindow::setDrawerOpen(bool open)
{
    rightDrawer->setVisible(open);
}
