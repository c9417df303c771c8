/*
 * Builds the banner from its spec: the title, an optional subtitle and the text as labels, then a
 * row holding an optional action button and the close button, and an optional timer that closes
 * it. Every close goes through closeEvent, which emits dismissed, whether it comes from the timer,
 * the close button or activation. activate emits activated first and then closes, so a listener
 * sees activated before dismissed. setDiscreet swaps the label texts between the spec's full and
 * locked forms and then refits the height.
 */
#include "widgets/BannerWidget.h"
#include "support/LanguageIds.h"
#include "AppTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kBannerWidth = 340;
}

BannerWidget::BannerWidget(const BannerSpec &spec, QWidget *parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), spec_(spec)
{
    // Shows without taking focus from the window the user is typing in. It is deleted on close, so
    // nothing may use the banner after it closes.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("banner"));
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(kBannerWidth);
    setStyleSheet(QStringLiteral("#banner { background: #2b2b2b; border: 1px solid #555; border-radius: 6px; }"
                                 "#banner QLabel { color: #f0f0f0; }"));

    auto *layout = new QVBoxLayout(this);
    titleLabel_ = addLabel(spec.title, true);
    layout->addWidget(titleLabel_);
    if (!spec.subtitle.isEmpty()) {
        subtitleLabel_ = addLabel(spec.subtitle, false);
        layout->addWidget(subtitleLabel_);
    }
    // The text label is made whenever setDiscreet may need it: when the spec has text, or when the
    // locked form may be shown. It stays hidden while it is empty.
    if (!spec.text.isEmpty() || !spec.showsWholeWhenLocked) {
        textLabel_ = addLabel(spec.text, false);
        textLabel_->setVisible(!spec.text.isEmpty());
        layout->addWidget(textLabel_);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    if (!spec.actionButtonTitle.isEmpty()) {
        actionButton_ = new QPushButton(spec.actionButtonTitle, this);
        connect(actionButton_, &QPushButton::clicked, this, &BannerWidget::activate);
        buttons->addWidget(actionButton_);
    }
    closeButton_ = new QPushButton(appText(LanguageIds::k30514), this);
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(closeButton_);
    layout->addLayout(buttons);

    // A negative delay keeps the banner until it is closed. For example, 2.5 seconds becomes a
    // 2500 ms timer. The timer is bound to this banner, so it does not fire after the banner is
    // gone.
    if (spec.dismissAfterSeconds >= 0)
        QTimer::singleShot(int(spec.dismissAfterSeconds * 1000), this, &QWidget::close);
}

QLabel *BannerWidget::addLabel(const QString &text, bool bold)
{
    auto *label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

void BannerWidget::setDiscreet(bool discreet)
{
    // A banner that shows everything when locked never swaps its texts and may have no text label,
    // which the lines below use without checking.
    if (spec_.showsWholeWhenLocked)
        return;
    // The private texts leave the labels, not just the screen.
    titleLabel_->setText(discreet ? spec_.titleWhenLocked() : spec_.title);
    if (subtitleLabel_) {
        subtitleLabel_->setText(discreet ? QString() : spec_.subtitle);
        subtitleLabel_->setVisible(!discreet);
    }
    const QString shown = discreet ? spec_.textWhenLocked() : spec_.text;
    textLabel_->setText(shown);
    textLabel_->setVisible(!shown.isEmpty());
    fitHeight();
}

// The height that the labels' lines take at the banner's fixed width. A plain adjustSize() lays
// the wrapped labels out at their own preferred width first, which for a short sentence is
// narrower than the banner and leaves it a line too tall.
void BannerWidget::fitHeight()
{
    // Activating the layout first makes heightForWidth work from the labels' current texts.
    layout()->activate();
    resize(width(), heightForWidth(width()));
}

void BannerWidget::activate()
{
    // Emitted before close(), whose closeEvent then emits dismissed.
    emit activated(spec_.userInfo);
    close();
}

void BannerWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        activate();
}

void BannerWidget::closeEvent(QCloseEvent *event)
{
    emit dismissed();
    QFrame::closeEvent(event);
}
