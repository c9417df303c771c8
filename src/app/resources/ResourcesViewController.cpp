#include "resources/ResourcesViewController.h"

#include "facade/ResourcesFacade.h"
#include "facade/SessionFacade.h"
#include "resources/ResourceLinkTableModel.h"
#include "widgets/AppTheme.h"
#include "widgets/OwnDirectionDelegate.h"
#include "widgets/UnopenedAddressBar.h"

#include <QDebug>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTableView>
#include <QVBoxLayout>

ResourcesViewController::ResourcesViewController(QWidget *parent) : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("ResourcesViewController"));
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    resourcesTableView = new QTableView;
    resourcesTableView->setObjectName(QStringLiteral("resourcesTableView"));
    model_ = new ResourceLinkTableModel(this);
    resourcesTableView->setModel(model_);
    resourcesTableView->setItemDelegate(new OwnDirectionDelegate(resourcesTableView));
    resourcesTableView->horizontalHeader()->hide();
    resourcesTableView->horizontalHeader()->setStretchLastSection(true);
    resourcesTableView->verticalHeader()->hide();
    resourcesTableView->setShowGrid(false);
    resourcesTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    resourcesTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    resourcesTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(resourcesTableView);
    unopenedAddressBar = new UnopenedAddressBar;
    layout->addWidget(unopenedAddressBar);
    connect(resourcesTableView, &QTableView::clicked, this,
            [this](const QModelIndex &index) { openResourceURL(index.row()); });
    resize(280, 220);
}

void ResourcesViewController::popUpAt(const QPoint &globalPosition)
{
    move(globalPosition);
    show();
}

void ResourcesViewController::showEvent(QShowEvent *event)
{
    if (!loaded_) {
        loaded_ = true;
        viewDidLoad();
    }
    viewWillAppear();
    QFrame::showEvent(event);
}

void ResourcesViewController::viewDidLoad()
{
    ResourcesFacade &resources = SessionFacade::shared().resources();
    for (const ResourceDetailsPtr &link : resources.resourceLinks())
        resources.requestFileResourceForExtension(link->iconResourceId);
}

void ResourcesViewController::viewWillAppear()
{
    ThemeRequest theme;
    theme.windows = {this};
    theme.tableViews = {resourcesTableView};
    AppTheme::applyTheme(theme, AppTheme::storedTheme());
    model_->reload(SessionFacade::shared().resources().resourceLinks());
    resourcesTableView->clearSelection();
    unopenedAddressBar->hide();
}

QString ResourcesViewController::addressOf(const QString &url)
{
    // Links are written by hand on the server, their scheme in any case. An address that starts
    // with a scheme and "://" keeps it, and opening it refuses any but http and https. Otherwise
    // only a bare host (a name or number, perhaps a port, then perhaps a path, a query or a
    // fragment) gets the plain scheme: anything else before a colon is a scheme of its own
    // ("mailto:", "file:", "javascript:"), which "http://" in front would only disguise.
    static const QRegularExpression withScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    static const QRegularExpression bareHost(QStringLiteral(R"(^[\p{L}\p{N}._-]+(:[0-9]{1,5})?([/?#].*)?$)"),
                                             QRegularExpression::DotMatchesEverythingOption);
    const QString address = url.trimmed();
    if (withScheme.match(address).hasMatch())
        return address;
    if (bareHost.match(address).hasMatch())
        return QLatin1String("http://") + address;
    return QString();
}

void ResourcesViewController::openResourceURL(int row)
{
    const ResourceDetailsPtr link = model_->linkAt(row);
    if (!link)
        return;
    if (unopenedAddressBar->openOrOffer(QUrl(addressOf(link->URL), QUrl::StrictMode)))
        return;
    qWarning() << "Failed to open url";
    // The popover grows to show the offer below the links whole.
    QLayout *column = layout();
    const int needed = column->hasHeightForWidth() ? column->totalHeightForWidth(width()) : column->totalSizeHint().height();
    if (unopenedAddressBar->isVisible() && needed > height())
        resize(width(), needed);
}
