/*
 * Builds the About box in two steps and draws its logo in code. The constructor makes the widgets
 * and their layout; OnInitDialog then fills in texts, links and fonts and shows or hides the
 * family line. The logo is not set on a label: m_logoSpot only keeps room for it in the layout,
 * and paintEvent draws it there over the gradient, leaving out its white.
 */
#include "common/ui/dialogs/about_box.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "common/ui/widgets/bitmap_helpers.h"
#include "common/ui/widgets/image_button.h"
#include "common/utility/maker_links.h"
#include "common/ui/widgets/static_styles.h"
#include "common/ui/widgets/string_table.h"
#include "common/ui/widgets/transparent_static.h"
#include "platform/ui/shared_font.h"

namespace {

constexpr int kAboutTemplate = 4471;
constexpr int kFamilyLineId = 3445;
constexpr QSize kLogoSize(96, 96);

}  // namespace

// Needs a running QGuiApplication, as QPixmap does. Later shapes cover earlier ones, so the order
// is box, lid, zip teeth, slider.
QPixmap ParvelLogo() {
  QPixmap logo(kLogoSize);
  // A new pixmap has undefined contents, so it must be filled first. White is also the colour that
  // paintEvent leaves out.
  logo.fill(Qt::white);
  QPainter painter(&logo);
  painter.setRenderHint(QPainter::Antialiasing);
  // A closed archive box with a zip running down its front.
  const QRectF box(14, 22, 68, 60);
  painter.setPen(QPen(QColor(0x5A, 0x3A, 0x12), 2));
  painter.setBrush(QColor(0xD8, 0xA2, 0x4A));
  painter.drawRoundedRect(box, 6, 6);
  painter.setBrush(QColor(0xB7, 0x7E, 0x2C));
  painter.drawRect(QRectF(10, 14, 76, 14));
  painter.setPen(QPen(QColor(0x30, 0x30, 0x38), 2));
  // Eight teeth, at y = 30, 36 and so on up to 72, each falling 3 pixels to the right. The slider
  // drawn next spans y 68 to 80 and covers the last one.
  for (int y = 30; y < 78; y += 6) painter.drawLine(QPointF(44, y), QPointF(52, y + 3));
  painter.setBrush(QColor(0x9A, 0xA0, 0xB0));
  painter.drawRoundedRect(QRectF(41, 68, 14, 12), 3, 3);
  // The painter has to let go of the pixmap before it is handed out.
  painter.end();
  return logo;
}

CAboutBoxGenericModule::CAboutBoxGenericModule(const QString& productName, const QString& helpFile, QWidget* parent,
                                               bool showFamilyLine)
    : CParvelOstrelGradientDlg(kAboutTemplate, parent),
      m_productName(productName),
      m_helpFile(helpFile),
      m_familyLine(showFamilyLine) {
  // Registered here because OnInitDialog loads the line from the table by this id.
  CStringTable::Add({{kFamilyLineId, "Part of Parvel Quendar Family of Products, Ver.10"}});
  m_title = new CTransparentStatic;
  m_title->setObjectName("productTitle");
  m_family = new CTransparentStatic;
  m_family->setObjectName("familyLine");
  m_logoSpot = new QLabel;
  m_logoSpot->setFixedSize(kLogoSize);
  // Clicks on the reserved spot go through to the dialog beneath it.
  m_logoSpot->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* homeLabel = new CTransparentStatic(QStringLiteral("Home WebSite"), nullptr, SS_CENTERIMAGE);
  auto* webLabel = new CTransparentStatic(QStringLiteral("On the web: "), nullptr, SS_CENTERIMAGE);
  m_pageLink = new CImageButton(QString(), nullptr, kImageButtonHyperlink);
  m_pageLink->setObjectName("pageLink");
  m_visitLink = new CImageButton(QString(), nullptr, kImageButtonHyperlink);
  m_visitLink->setObjectName("visitLink");
  m_credit = new CTransparentStatic(QStringLiteral("Parvel Quendar - %1").arg(QLatin1String(kMakerWebPage)), nullptr,
                                    SS_CENTERIMAGE);
  m_credit->setObjectName("credit");
  m_ok = new CImageButton(QStringLiteral("OK"), nullptr, kImageButtonHoverPush);
  m_ok->setObjectName("ok");
  m_ok->setMinimumWidth(90);
  m_ok->SetDefaultButton(true);
  SetDefaultButton(m_ok);

  auto* links = new QGridLayout;
  links->addWidget(homeLabel, 0, 0);
  links->addWidget(m_pageLink, 0, 1, Qt::AlignLeft);
  links->addWidget(webLabel, 1, 0);
  links->addWidget(m_visitLink, 1, 1, Qt::AlignLeft);
  auto* texts = new QVBoxLayout;
  texts->addWidget(m_title);
  texts->addWidget(m_family);
  texts->addSpacing(8);
  texts->addLayout(links);
  texts->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(m_logoSpot, 0, Qt::AlignTop);
  top->addSpacing(12);
  top->addLayout(texts, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(m_credit, 1);
  bottom->addWidget(m_ok);
  // Widgets made without a parent above get the dialog as theirs once their layouts are added to
  // this one, and are then deleted with it.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addSpacing(10);
  layout->addLayout(bottom);
  layout->setSizeConstraint(QLayout::SetMinimumSize);
  connect(m_ok, &QAbstractButton::clicked, this, &QDialog::accept);
}

// Asks for the line's own hidden state, since isVisible would also be false whenever the dialog
// itself is off screen. OnInitDialog sets that state from the flag.
bool CAboutBoxGenericModule::FamilyLineShown() const { return !m_family->isHidden(); }

void CAboutBoxGenericModule::OnInitDialog() {
  setWindowTitle(QStringLiteral("About %1").arg(m_productName));
  for (QWidget* bold : {static_cast<QWidget*>(m_credit), static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_ok)})
    bold->setFont(parvel_ui::BoldSharedFont());
  m_pageLink->setText(QLatin1String(kMakerWebPage));
  m_pageLink->SetUrl(QLatin1String(kMakerWebPage));
  m_visitLink->setText(QStringLiteral("Click to visit product page"));
  m_visitLink->SetUrl(QLatin1String(kMakerWebPage));
  m_title->setText(QStringLiteral("Parvel Quendar v10"));
  m_family->setText(CStringTable::Load(kFamilyLineId));
  m_family->setVisible(m_familyLine);
  m_logo = ParvelLogo();
  // The texts were still empty when the layout was built, so the size is worked out again now that
  // they and the family line's visibility are set.
  adjustSize();
  CParvelOstrelGradientDlg::OnInitDialog();
}

void CAboutBoxGenericModule::paintEvent(QPaintEvent* event) {
  // The base class has to paint first, or its background would cover the logo.
  CParvelOstrelGradientDlg::paintEvent(event);
  QPainter painter(this);
  // The spot's origin in the dialog's own coordinates, so the logo follows wherever the layout
  // puts the label.
  const QPoint at = m_logoSpot->mapTo(this, QPoint(0, 0));
  DrawTransparentBitmap(painter, m_logo, at.x(), at.y(), 0xFFFFFF);
}
