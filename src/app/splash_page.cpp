/*
 * Builds the widgets of the main tab in code and hands each one the window needs back through a
 * struct of pointers. Small helpers make the titles, the drop-accepting viewers and their ripples,
 * and measure texts, so that widths are known before anything is placed. The left and the right
 * half are each built whole, then put into their splitters and given sizes; the built-in pictures
 * follow, and last the texts. Most texts start empty and are set by callbacks handed to the
 * language object, which hold plain widget pointers. Ranges and starting values come from the
 * setting descriptors. The one signal connected here lets the format box switch the quality box on
 * and off.
 */
#include "splash_page.h"

#include "builtin_pictures.h"
#include "dock_layout.h"
#include "export.h"
#include "image_files.h"
#include "image_viewer.h"
#include "label_format.h"
#include "lang.h"
#include "locale_name.h"
#include "picture_memory.h"
#include "settings.h"
#include "ripple_effect.h"
#include "target_list.h"
#include "widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quorrin {

namespace {

// The centred title that covers a title bar. The bars have fixed pale fills,
// so their titles have fixed dark text, whatever the desktop's theme.
QLabel* TitleLabel(TRectangle* bar)
{
    auto* label = new QLabel(bar);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    // The call without a group sets the colour for all groups, the disabled one included, so it
    // has to come first. In the other order the paler disabled colour would be overwritten.
    palette.setColor(QPalette::WindowText, QColor(0x1A, 0x1A, 0x1A));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x5A, 0x5A, 0x5A));
    label->setPalette(palette);
    (new DockLayout(bar))->addDocked(label, DockLayout::Align::Contents);
    return label;
}

// The drop ripple of a source viewer: off until a drop; its animation takes
// the frequency from 30 to 0 in one second.
void AttachRipple(TImageViewer* viewer, TRippleEffect*& effect, TFloatAnimation*& animation)
{
    // The new effect and animation go back through the reference parameters into the page struct.
    // The animation moves only the frequency and does not enable the effect, so a drop has to
    // switch on both.
    effect = new TRippleEffect(viewer);
    effect->setEnabled(false);
    // On the viewport, which draws the picture: the scroll area itself is
    // covered by it and never repainted, so an effect there froze.
    viewer->viewport()->setGraphicsEffect(effect);
    // The property is looked up by this string at run time: renaming it in TRippleEffect would
    // still compile, but the ripple would stand still. Each step goes through SetFrequency, whose
    // update() repaints; halfway, at 500 ms, the frequency is 15. The effect is the animation's
    // parent, so the two are deleted together.
    animation = new TFloatAnimation(effect, "Frequency", effect);
    animation->setStartValue(30.0);
    animation->setEndValue(0.0);
    animation->setDuration(1000);
    animation->setEasingCurve(QEasingCurve::Linear);
}

TImageViewer* SourceViewer(QWidget* parent)
{
    auto* viewer = new TImageViewer(parent);
    // In a scroll area the viewport lies under the mouse and gets the drag events, so it is the
    // viewport that must accept them. The preview is made without this call.
    viewer->viewport()->setAcceptDrops(true);
    return viewer;
}

// Added to a group's header height to give the group's least height: 121 + 60 = 181 for the main
// image, 65 + 60 = 125 for the background.
constexpr int kMinimumViewerHeight = 60;

// The list is 146 wide by design; a larger font widens it as far as the
// widest entry of the built-in sizes needs, so "(9-patch)" is never cut.
int SizeListWidth(const QListWidget* list)
{
    int widest = 0;
    for (const TSplash& target : ParseSplashSizes(DefaultSizeLines()))
        widest = qMax(widest, list->fontMetrics().horizontalAdvance(SplashItemText(target)));
    // What a row needs beside its text: the frame on both sides, a vertical scroll bar whether or
    // not one shows, the focus margin on both sides, and 12 more. With a frame of 1, a bar of 16
    // and a margin of 2 that is 2 + 16 + 4 + 12 = 34, so a text of 120 gives a list of 154, while
    // one of 100 gives 134 and the list stays at 146.
    const int chrome = 2 * list->frameWidth() + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                       + 2 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12;
    return qMax(146, widest + chrome);
}

// The width the widest slider label of any language needs.
int SliderLabelWidth(const QFontMetrics& metrics)
{
    int widest = 0;
    // A TLang of its own is switched through the languages, so the page's lang is not touched. The
    // labels are measured for every language at once because the slider positions are fixed when
    // the page is built and are not worked out again when the user changes language.
    TLang lang;
    for (const QString& name : lang.Resources()) {
        lang.SetLang(name);
        for (const QString& label :
             {FormatLabel(lang.LookUpText(QStringLiteral("MainMargin")), Describe(SettingId::Margin).maximum,
                          UserDecimalSeparator()),
              FormatLabel(lang.LookUpText(QStringLiteral("MainOpacity")), Describe(SettingId::Opacity).maximum,
                          UserDecimalSeparator())})
            widest = qMax(widest, metrics.horizontalAdvance(label));
    }
    return widest + 4;
}

} // namespace

// Meant to run once for a page: a second call would add another tab and overwrite the pointers to
// the first. The tab is appended, so it is the first page only if this runs before the other pages
// are built.
void BuildSplashPage(TSplashPageControls& page, QTabWidget* tabs, TLang& lang)
{
    // Splash tab: the two source groups, then the list and the preview.
    page.SplashTab = new QWidget;
    tabs->addTab(page.SplashTab, QString());
    auto* splashTabLayout = new QVBoxLayout(page.SplashTab);
    splashTabLayout->setContentsMargins(0, 0, 0, 0);
    page.Splitter1 = new QSplitter(Qt::Horizontal, page.SplashTab);
    page.Splitter1->setHandleWidth(10);
    // A splitter lets the user drag a child down to nothing, whatever its minimum size, unless
    // collapsing is off. The minimum width and heights set below hold only because of this.
    page.Splitter1->setChildrenCollapsible(false);
    splashTabLayout->addWidget(page.Splitter1);

    page.SplashImageLayout = new QWidget;
    page.SplashImageLayout->setMinimumWidth(200);
    auto* splashImageLayout = new QVBoxLayout(page.SplashImageLayout);
    splashImageLayout->setContentsMargins(5, 5, 0, 5);
    page.Splitter2 = new QSplitter(Qt::Vertical, page.SplashImageLayout);
    page.Splitter2->setHandleWidth(10);
    page.Splitter2->setChildrenCollapsible(false);
    splashImageLayout->addWidget(page.Splitter2);

    // Main image group; the check box lies over it, outside the group.
    page.MainImageLayout = new QWidget;
    page.MainImageLayout->setMinimumHeight(121 + kMinimumViewerHeight);
    auto* mainImageLayout = new DockLayout(page.MainImageLayout, QSize(295, 325));
    page.MainImageLayout1 = new QWidget(page.MainImageLayout);
    mainImageLayout->addDocked(page.MainImageLayout1, DockLayout::Align::Client);
    page.UseMainImageChk = new QCheckBox(page.MainImageLayout);
    page.UseMainImageChk->setChecked(true);
    mainImageLayout->addFree(page.UseMainImageChk, QRect(5, 30, 100, 25));
    // The box is a sibling of MainImageLayout1, which fills the same area, so it must lie above it
    // to be seen and clicked. As it is no child of the group, it stays usable when the group is
    // disabled or hidden. It covers y 30 to 55, the gap in Layout4 between the 25 high title bar
    // and the first slider row at 55.
    page.UseMainImageChk->raise();
    // Over the group too: trimming applies while the logo is shown.
    page.TrimMainImageChk = new QCheckBox(page.MainImageLayout);
    mainImageLayout->addFree(page.TrimMainImageChk, QRect(105, 30, 100, 25));
    page.TrimMainImageChk->raise();

    auto* mainGroupLayout = new DockLayout(page.MainImageLayout1, QSize(295, 325));
    page.Layout4 = new QWidget(page.MainImageLayout1);
    mainGroupLayout->addDocked(page.Layout4, DockLayout::Align::Top, 121);
    page.MainImageViewer = SourceViewer(page.MainImageLayout1);
    mainGroupLayout->addDocked(page.MainImageViewer, DockLayout::Align::Client);

    auto* headerLayout = new DockLayout(page.Layout4, QSize(295, 121));
    page.Rectangle1 = new TRectangle(QColor(0x98, 0xFB, 0x98), QColor(0x00, 0xFF, 0x00), 5, page.Layout4);
    headerLayout->addDocked(page.Rectangle1, DockLayout::Align::Top, 25);
    page.Label1 = TitleLabel(page.Rectangle1);
    // Both value labels start out showing their language keys and are left out of the bindings at
    // the end. Their texts are patterns that FormatLabel fills with a number, as in
    // SliderLabelWidth, so a plain bindText would show the unfilled pattern.
    page.MainMarginLabel = new QLabel(QStringLiteral("MainMargin"), page.Layout4);
    page.MainMarginLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    page.MainOpacityLabel = new QLabel(QStringLiteral("MainOpacity"), page.Layout4);
    page.MainOpacityLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The value labels are 81 wide by design; a wider font widens them and
    // shortens the sliders, so no language's label is ever cut.
    const int labelWidth = qMax(81, SliderLabelWidth(page.MainMarginLabel->fontMetrics()));
    // What the label gains the slider loses, so the slider's right edge stays put. For a label of
    // 101 the shift is 20: the slider starts at 110 instead of 90 and is 180 wide instead of 200,
    // ending at 290 either way, 5 short of the design width of 295.
    const int sliderShift = labelWidth - 81;
    headerLayout->addFree(page.MainMarginLabel, QRect(5, 55, labelWidth, 30));
    headerLayout->addFree(page.MainOpacityLabel, QRect(5, 85, labelWidth, 30));
    // The sliders' ranges and starting values are the settings'.
    const auto slider = [&page](SettingId id) {
        // The fallback is dereferenced without a test, so a setting shown as a slider must have
        // one. The quality box below relies on the same.
        const SettingDescriptor& setting = Describe(id);
        return new TTrackBar(setting.minimum, setting.maximum, *setting.fallback, page.Layout4);
    };
    page.MainMarginTrackBar = slider(SettingId::Margin);
    headerLayout->addFree(page.MainMarginTrackBar, QRect(90 + sliderShift, 60, 200 - sliderShift, 20),
                          DockLayout::AnchorLeft | DockLayout::AnchorTop | DockLayout::AnchorRight);
    page.MainOpacityTrackBar = slider(SettingId::Opacity);
    headerLayout->addFree(page.MainOpacityTrackBar, QRect(90 + sliderShift, 90, 200 - sliderShift, 20),
                          DockLayout::AnchorLeft | DockLayout::AnchorTop | DockLayout::AnchorRight);

    AttachRipple(page.MainImageViewer, page.RippleEffect1, page.FloatAnimation1);

    // Background group.
    page.BackImageLayout = new QWidget;
    page.BackImageLayout->setMinimumHeight(65 + kMinimumViewerHeight);
    auto* backImageLayout = new DockLayout(page.BackImageLayout, QSize(295, 320));
    page.Layout5 = new QWidget(page.BackImageLayout);
    backImageLayout->addDocked(page.Layout5, DockLayout::Align::Top, 65);
    page.BackImageViewer = SourceViewer(page.BackImageLayout);
    backImageLayout->addDocked(page.BackImageViewer, DockLayout::Align::Client);
    auto* backHeaderLayout = new DockLayout(page.Layout5, QSize(295, 65));
    page.Rectangle2 = new TRectangle(QColor(0xDD, 0xA0, 0xDD), QColor(0xDB, 0x70, 0x93), 5, page.Layout5);
    backHeaderLayout->addDocked(page.Rectangle2, DockLayout::Align::Top, 25);
    page.Label2 = TitleLabel(page.Rectangle2);
    page.StretchBackImageChk = new QCheckBox(page.Layout5);
    page.StretchBackImageChk->setChecked(true);
    backHeaderLayout->addFree(page.StretchBackImageChk, QRect(5, 30, 110, 30));
    page.SmoothBackImageChk = new QCheckBox(page.Layout5);
    backHeaderLayout->addFree(page.SmoothBackImageChk, QRect(115, 30, 90, 30));
    page.BackColorButton = new QPushButton(page.Layout5);
    // Anchored at the top and right but not at the left, the button keeps its width of 85 and
    // moves with the right edge when the group is widened, while the two boxes stay at the left.
    backHeaderLayout->addFree(page.BackColorButton, QRect(205, 31, 85, 28),
                              DockLayout::AnchorTop | DockLayout::AnchorRight);

    AttachRipple(page.BackImageViewer, page.RippleEffect2, page.FloatAnimation2);

    // The source viewers' context menus take a picture back to its default.
    for (auto [viewer, action] : {std::pair{page.MainImageViewer, &page.ResetMainAction},
                                  std::pair{page.BackImageViewer, &page.ResetBackAction}}) {
        *action = new QAction(viewer);
        // Being the action's parent is not enough: with ActionsContextMenu the menu lists just the
        // actions added to the widget, so both this call and the policy are needed.
        viewer->addAction(*action);
        viewer->setContextMenuPolicy(Qt::ActionsContextMenu);
        // The loop's action points at a field of page, so the callback takes a copy of the QAction
        // pointer itself and does not depend on page later.
        lang.Bind(*action, QStringLiteral("Reset picture"), [item = *action](const QString& text) { item->setText(text); });
    }

    page.Splitter2->addWidget(page.MainImageLayout);
    page.Splitter2->addWidget(page.BackImageLayout);
    // Sizes go by position, so they are set after both groups are in, the main image first. They
    // act as proportions: the splitter scales 325 and 320 to the height it really gets.
    page.Splitter2->setSizes({325, 320});

    // Right side: title, export bar, target list, preview and progress.
    page.Layout2 = new QWidget;
    auto* rightLayout = new DockLayout(page.Layout2, QSize(643, 665));
    rightLayout->setContentsMargins(0, 5, 5, 0);
    page.Rectangle3 = new TRectangle(QColor(0xFF, 0xD7, 0x00), QColor(0xDA, 0xA5, 0x20), 5, page.Layout2);
    rightLayout->addDocked(page.Rectangle3, DockLayout::Align::Top, 25);
    page.Label3 = TitleLabel(page.Rectangle3);
    page.Layout7 = new QWidget(page.Layout2);
    rightLayout->addDocked(page.Layout7, DockLayout::Align::Top, 40);
    auto* exportBarLayout = new DockLayout(page.Layout7);
    exportBarLayout->setContentsMargins(5, 5, 5, 5);
    page.ExportButton = new QPushButton(page.Layout7);
    exportBarLayout->addDocked(page.ExportButton, DockLayout::Align::Left, 80);
    page.CancelButton = new QPushButton(page.Layout7);
    // An explicit hide() outlasts the window being shown; a child that was merely never shown
    // would appear together with its parent. The notes and the platform row further down rely on
    // this too.
    page.CancelButton->hide();
    exportBarLayout->addDocked(page.CancelButton, DockLayout::Align::Left, 80);
    page.FormatCB = new QComboBox(page.Layout7);
    // The order matters: the connection below takes index 1 to be JPEG.
    page.FormatCB->addItems({QStringLiteral("PNG"), QStringLiteral("JPEG")});
    exportBarLayout->addDocked(page.FormatCB, DockLayout::Align::Left, 70);
    page.QualitySpin = new QSpinBox(page.Layout7);
    const SettingDescriptor& quality = Describe(SettingId::Quality);
    // The range comes before the value because a QSpinBox starts with 0 to 99 and clips what it is
    // given: a value of 100 set first would become 99.
    page.QualitySpin->setRange(int(quality.minimum), int(quality.maximum));
    page.QualitySpin->setValue(int(*quality.fallback));
    // Matches the format box, which already stands at PNG. Its first index change came when the
    // items were added, before the connection below existed, so nothing else would set this state.
    page.QualitySpin->setEnabled(false);
    exportBarLayout->addDocked(page.QualitySpin, DockLayout::Align::Left, 60);
    QObject::connect(page.FormatCB, &QComboBox::currentIndexChanged, page.QualitySpin,
                     [spin = page.QualitySpin](int index) { spin->setEnabled(index == 1); });
    page.LangCB = new QComboBox(page.Layout7);
    exportBarLayout->addDocked(page.LangCB, DockLayout::Align::Right, 78);
    page.Layout8 = new QWidget(page.Layout2);
    rightLayout->addDocked(page.Layout8, DockLayout::Align::Top, 34);
    auto* choiceBarLayout = new DockLayout(page.Layout8);
    choiceBarLayout->setContentsMargins(5, 0, 5, 4);
    page.TargetsCB = new QComboBox(page.Layout8);
    // The empty items hold the places for the texts bound at the end. setItemText ignores an index
    // that does not exist, so without them those texts would be lost.
    for (int i = 0; i < kTargetChoiceCount; ++i)
        page.TargetsCB->addItem(QString());
    choiceBarLayout->addDocked(page.TargetsCB, DockLayout::Align::Left, 220);
    page.AppearanceCB = new QComboBox(page.Layout8);
    page.AppearanceCB->addItems({QString(), QString()});
    choiceBarLayout->addDocked(page.AppearanceCB, DockLayout::Align::Left, 100);
    // A row of its own under the targets, shown while a platform is chosen:
    // the targets' row keeps room for its boxes on a narrow or scaled screen.
    page.Layout9 = new QWidget(page.Layout2);
    page.Layout9->hide();
    rightLayout->addDocked(page.Layout9, DockLayout::Align::Top, 34);
    auto* platformBarLayout = new DockLayout(page.Layout9);
    platformBarLayout->setContentsMargins(5, 0, 5, 4);
    page.PlatformButton = new QPushButton(page.Layout9);
    platformBarLayout->addDocked(page.PlatformButton, DockLayout::Align::Left, 110);
    page.IconsChk = new QCheckBox(page.Layout9);
    platformBarLayout->addDocked(page.IconsChk, DockLayout::Align::Left, 160);
    page.SizeNoteLabel = new QLabel(page.Layout2);
    page.SizeNoteLabel->setContentsMargins(5, 0, 5, 0);
    // The note is about lines the user typed. Left to guess the format, a QLabel would take text
    // that looks like HTML for markup and not show it as written.
    page.SizeNoteLabel->setTextFormat(Qt::PlainText);
    {
        // A warning's colour that reads on light and dark windows alike.
        QPalette palette = page.SizeNoteLabel->palette();
        // Lightness runs from 0 to 255. A window of 32 counts as dark and gets the light orange,
        // one of 240 gets the dark brown. The palette is read once, while the page is built.
        const bool dark = palette.color(QPalette::Window).lightness() < 128;
        palette.setColor(QPalette::WindowText, dark ? QColor(0xFF, 0xB3, 0x47) : QColor(0xA6, 0x4B, 0x00));
        page.SizeNoteLabel->setPalette(palette);
    }
    page.SizeNoteLabel->hide();
    rightLayout->addDocked(page.SizeNoteLabel, DockLayout::Align::Top, 22);
    // What an export of the platform would warn of, as the settings change.
    page.WarningsLabel = new QLabel(page.Layout2);
    page.WarningsLabel->setContentsMargins(5, 0, 5, 0);
    page.WarningsLabel->setTextFormat(Qt::PlainText);
    // Copies the warning colour, so it has to come after the block that sets it on SizeNoteLabel.
    page.WarningsLabel->setPalette(page.SizeNoteLabel->palette());
    page.WarningsLabel->hide();
    rightLayout->addDocked(page.WarningsLabel, DockLayout::Align::Top, 22);
    // The list and the preview share the rest; the user may move the line between.
    page.ListSplitter = new QSplitter(Qt::Horizontal, page.Layout2);
    page.ListSplitter->setChildrenCollapsible(false);
    page.SizeListView = new QListWidget(page.ListSplitter);
    page.SizeListView->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view measures one item and takes the rest to be alike, which keeps long lists quick but
    // needs entries of equal height.
    page.SizeListView->setUniformItemSizes(true);
    // A platform's paths can be longer than the list is wide: their
    // beginnings and ends show, the whole path is in the tooltip.
    page.SizeListView->setTextElideMode(Qt::ElideMiddle);
    page.SizeListView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Measured on the list itself, since the width depends on its font, frame and style.
    const int listWidth = SizeListWidth(page.SizeListView);
    page.SizeListWidth = listWidth;
    // The 5 is the right margin given to the layout above. A list of 146 makes the least width 146
    // + 160 + 5 = 311.
    page.Layout2->setMinimumWidth(listWidth + 160 + 5); // the list and a usable preview
    page.SplashImageViewer = new TImageViewer(page.ListSplitter);
    page.ListSplitter->addWidget(page.SizeListView);
    page.ListSplitter->addWidget(page.SplashImageViewer);
    page.ListSplitter->setStretchFactor(0, 0);
    // All extra width goes to the preview when the window grows; the list, with a factor of 0,
    // keeps its own. The starting sizes split the design width of 643: a list of 146 leaves 497.
    page.ListSplitter->setStretchFactor(1, 1);
    page.ListSplitter->setSizes({listWidth, 643 - listWidth});
    rightLayout->addDocked(page.ListSplitter, DockLayout::Align::Client);
    page.ExportProgressBar = new QProgressBar(page.Layout2);
    page.ExportProgressBar->setRange(0, 100);
    page.ExportProgressBar->setValue(0);
    page.ExportProgressBar->setTextVisible(false);
    rightLayout->addDocked(page.ExportProgressBar, DockLayout::Align::Bottom, 20);
    // Under the preview: which outline over it is which.
    page.PreviewLegendLabel = new QLabel(page.Layout2);
    page.PreviewLegendLabel->setContentsMargins(5, 0, 5, 0);
    page.PreviewLegendLabel->setTextFormat(Qt::PlainText);
    page.PreviewLegendLabel->setWordWrap(true);
    page.PreviewLegendLabel->hide();
    rightLayout->addDocked(page.PreviewLegendLabel, DockLayout::Align::Bottom, 36);

    page.Splitter1->addWidget(page.SplashImageLayout);
    page.Splitter1->addWidget(page.Layout2);
    // As in the list splitter, the right half takes the extra width and the source pictures keep
    // theirs.
    page.Splitter1->setStretchFactor(1, 1);
    page.Splitter1->setSizes({300, 643});

    page.MainImageViewer->SetBitmap(ToWorkingFormat(BuiltinMainImage()));
    page.BackImageViewer->SetBitmap(ToWorkingFormat(BuiltinBackgroundImage()));

    // Translated texts: each control's key is its design text.
    const auto bindText = [&lang](auto* control, const char* key) {
        // The callback is called again when the language changes, long after this function has
        // returned, so it holds the control's pointer by value. The helper is generic because
        // labels and buttons share no base class with setText.
        lang.Bind(control, QString::fromUtf8(key), [control](const QString& text) { control->setText(text); });
    };
    QWidget* tab = page.SplashTab;
    // The index is looked up at each call rather than stored, so the title still lands on the
    // right page if tabs are added before it or moved.
    lang.Bind(tab, QStringLiteral("Splash"), [tabs, tab](const QString& text) { tabs->setTabText(tabs->indexOf(tab), text); });
    bindText(page.ExportButton, "Export...");
    bindText(page.CancelButton, "Cancel");
    // The two boxes are cast because a braced list needs a single element type; setToolTip belongs
    // to QWidget, so the base pointer is enough.
    for (QWidget* control : {static_cast<QWidget*>(page.FormatCB), static_cast<QWidget*>(page.QualitySpin)})
        lang.Bind(control, QStringLiteral("ExportFormatHint"), [control](const QString& text) { control->setToolTip(text); });
    bindText(page.Label3, "Splash image");
    bindText(page.Label1, "Main image");
    bindText(page.Label2, "Background image");
    bindText(page.UseMainImageChk, "Show");
    bindText(page.TrimMainImageChk, "Trim");
    bindText(page.StretchBackImageChk, "Stretch");
    bindText(page.SmoothBackImageChk, "Smooth");
    bindText(page.BackColorButton, "Colour...");
    bindText(page.PlatformButton, "Platform...");
    bindText(page.IconsChk, "App icons");
    const auto bindItem = [&lang](QComboBox* box, int index, const char* key) {
        // The index is fixed when the text is bound: items inserted or reordered later would get
        // each other's texts.
        lang.Bind(box, QString::fromUtf8(key), [box, index](const QString& text) { box->setItemText(index, text); });
    };
    // The keys stand in the order of TargetChoice, as the box's index is the choice: Ios is 3 and
    // targetKeys[3] is "iOS". A new target needs the enum value, the count and a key here. Too
    // many keys will not compile, but one too few leaves a null pointer and with it an empty key.
    const char* const targetKeys[kTargetChoiceCount] = {"Size list", "Android", "Android (nine-patch)", "iOS",
                                                        "Web", "All platforms", "All platforms (nine-patch)"};
    for (int i = 0; i < kTargetChoiceCount; ++i)
        bindItem(page.TargetsCB, i, targetKeys[i]);
    bindItem(page.AppearanceCB, 0, "Light");
    bindItem(page.AppearanceCB, 1, "Dark");
    // Tooltips on the controls whose use is not plain from their text.
    const auto bindTip = [&lang](QWidget* control, const char* key) {
        // A second binding for controls that bindText has already bound: text and tooltip have
        // separate keys and separate callbacks, and neither replaces the other.
        lang.Bind(control, QString::fromUtf8(key), [control](const QString& text) { control->setToolTip(text); });
    };
    bindTip(page.ExportButton, "ExportHint");
    bindTip(page.UseMainImageChk, "ShowHint");
    bindTip(page.TrimMainImageChk, "TrimHint");
    bindTip(page.StretchBackImageChk, "StretchHint");
    bindTip(page.MainMarginTrackBar, "MarginHint");
    bindTip(page.MainOpacityTrackBar, "OpacityHint");
    bindTip(page.MainImageViewer, "SourceViewerHint");
    bindTip(page.BackImageViewer, "SourceViewerHint");
    bindTip(page.SplashImageViewer, "PreviewHint");
    bindTip(page.LangCB, "LanguageHint");
    bindTip(page.TargetsCB, "TargetsHint");
    bindTip(page.AppearanceCB, "AppearanceHint");
    bindTip(page.BackColorButton, "ColourHint");
    bindTip(page.PlatformButton, "PlatformHint");
    bindTip(page.IconsChk, "IconsHint");
    lang.Bind(page.SmoothBackImageChk, QStringLiteral("SmoothHint"),
              [box = page.SmoothBackImageChk](const QString& text) { box->setToolTip(text); });
}

} // namespace quorrin
