/*
 * Shows a dry run and asks whether to go ahead. The constructor sorts its own copy of the changes
 * into reading order and fills the list from it; selecting a row makes ShowFile look up the change
 * at the same index and put its diff, or a few words about it, in the pane beside the list. List
 * and copy must therefore keep the same order and length. The dialog itself changes no project
 * file: its result only says whether the user accepted.
 */
#include "project_review.h"

#include "dialogs.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QSyntaxHighlighter>
#include <QVBoxLayout>

#include <algorithm>

namespace quorrin {

namespace {

// A unified diff's lines in the colours of every diff viewer, readable on a
// light and on a dark palette.
class DiffHighlighter : public QSyntaxHighlighter {
public:
    DiffHighlighter(QTextDocument* document, bool dark) : QSyntaxHighlighter(document)
    {
        added_.setForeground(dark ? QColor(0x7e, 0xe7, 0x87) : QColor(0x11, 0x63, 0x29));
        added_.setBackground(dark ? QColor(0x1b, 0x3a, 0x24) : QColor(0xe6, 0xff, 0xec));
        removed_.setForeground(dark ? QColor(0xff, 0xa1, 0x98) : QColor(0x82, 0x07, 0x1e));
        removed_.setBackground(dark ? QColor(0x49, 0x1f, 0x22) : QColor(0xff, 0xeb, 0xe9));
        hunk_.setForeground(dark ? QColor(0x79, 0xc0, 0xff) : QColor(0x05, 0x50, 0xae));
        header_.setFontWeight(QFont::Bold);
    }

protected:
    void highlightBlock(const QString& line) override
    {
        // The file headers have to be tested before the single signs, or "+++" would be coloured
        // as an added line and "---" as a removed one.
        if (line.startsWith(QLatin1String("+++")) || line.startsWith(QLatin1String("---")))
            setFormat(0, int(line.size()), header_);
        else if (line.startsWith(u'+'))
            setFormat(0, int(line.size()), added_);
        else if (line.startsWith(u'-'))
            setFormat(0, int(line.size()), removed_);
        else if (line.startsWith(QLatin1String("@@")))
            setFormat(0, int(line.size()), hunk_);
    }

private:
    QTextCharFormat added_, removed_, hunk_, header_;
};

// Gives a catalogue key, not words to show: Text() turns it into the window's language.
const char* KindKey(ProjectFileChange::Kind kind)
{
    switch (kind) {
    case ProjectFileChange::Kind::Picture: return "ReviewPicture";
    case ProjectFileChange::Kind::Replaced: return "ReviewReplaced";
    case ProjectFileChange::Kind::Added: return "ReviewAdded";
    case ProjectFileChange::Kind::Edited: return "ReviewEdited";
    case ProjectFileChange::Kind::Removed: return "ReviewRemoved";
    case ProjectFileChange::Kind::Restored: return "ReviewRestored";
    }
    // Reached only by a value outside the cases above; it keeps every path returning a valid key.
    return "ReviewEdited";
}

// The order a reader wants the files in: edits first, then files made,
// removed or put back, then pictures.
int ReadingOrder(const ProjectFileChange& change)
{
    // The picture flag outranks the kind, so a removed picture is listed with the pictures and not
    // with the removed files.
    if (change.picture)
        return 3;
    switch (change.kind) {
    case ProjectFileChange::Kind::Edited: return 0;
    case ProjectFileChange::Kind::Removed:
    case ProjectFileChange::Kind::Restored: return 2;
    // What is left, such as added and replaced files that are not pictures.
    default: return 1;
    }
}

} // namespace

TProjectReviewDialog::TProjectReviewDialog(QWidget* parent, const TProjectReview& review)
    : QDialog(parent), review_(review)
{
    // Sorts the member and leaves the caller's review as it was. Being stable, it keeps files of
    // one rank in the order they came: a picture, an added and an edited file rank 3, 1 and 0 and
    // are listed edited, added, picture.
    std::stable_sort(review_.files.begin(), review_.files.end(),
                     [](const ProjectFileChange& a, const ProjectFileChange& b) { return ReadingOrder(a) < ReadingOrder(b); });
    setWindowTitle(review.title);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);

    auto* summary = new QLabel(KeepPathsWhole(review.summary));
    summary->setWordWrap(true);
    // Plain text keeps a "<" in a path or a warning from being read as markup.
    summary->setTextFormat(Qt::PlainText);
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* summaryArea = new QScrollArea;
    summaryArea->setWidget(summary);
    // Lets the label follow the width of the area, so the words wrap and a long summary scrolls
    // downwards.
    summaryArea->setWidgetResizable(true);
    summaryArea->setFrameShape(QFrame::NoFrame);
    layout->addWidget(summaryArea, 2);

    // Without files the splitter, the list and the pane stay null. ShowFile uses the pane, and is
    // connected only in here.
    if (!review_.files.isEmpty()) {
        splitter_ = new QSplitter(Qt::Horizontal);
        files_ = new QListWidget;
        for (const ProjectFileChange& file : review_.files) {
            auto* item = new QListWidgetItem(Text(KindKey(file.kind)) + QStringLiteral("  ")
                                             + QDir::toNativeSeparators(file.path));
            item->setToolTip(QDir::toNativeSeparators(file.path));
            files_->addItem(item);
        }
        change_ = new QPlainTextEdit;
        change_->setReadOnly(true);
        change_->setLineWrapMode(QPlainTextEdit::NoWrap);
        change_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        // The document owns the highlighter, so no pointer is kept. Lightness runs from 0 to 255:
        // a white base gives 255 and the light colours, a base below 128 the dark ones.
        new DiffHighlighter(change_->document(), palette().color(QPalette::Base).lightness() < 128);
        splitter_->addWidget(files_);
        splitter_->addWidget(change_);
        splitter_->setStretchFactor(1, 2);
        layout->addWidget(splitter_, 3);
        // Connected before the first row is chosen, so that choice already fills the pane, which
        // has to exist by now.
        connect(files_, &QListWidget::currentRowChanged, this, &TProjectReviewDialog::ShowFile);
        files_->setCurrentRow(0);
    }

    auto* buttons = new QDialogButtonBox;
    // Close has the reject role, so a dry run with nothing to apply cannot end as accepted.
    if (review.applyLabel.isEmpty()) {
        buttons->addButton(QDialogButtonBox::Close)->setText(Text("Close"));
    } else {
        QPushButton* apply = buttons->addButton(review.applyLabel, QDialogButtonBox::AcceptRole);
        apply->setDefault(true);
        buttons->addButton(QDialogButtonBox::Cancel)->setText(Text("Cancel"));
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    QSize size(960, review.files.isEmpty() ? 320 : 640);
    // Keeps the dialog within nine tenths of the free screen: with 1000 by 600 available, 960 by
    // 640 becomes 900 by 540.
    if (const QScreen* display = parent ? parent->screen() : screen())
        size = size.boundedTo(display->availableGeometry().size() * 9 / 10);
    resize(size);
    // Two fifths for the list and three for the change: 384 and 576 at a width of 960.
    if (splitter_)
        splitter_->setSizes({size.width() * 2 / 5, size.width() * 3 / 5});
}

QString TProjectReviewDialog::Text(const char* key) const
{
    const QString name = QString::fromLatin1(key);
    // Calling an empty std::function would throw, so without a lookup the key itself is shown.
    return review_.text ? review_.text(name) : name;
}

void TProjectReviewDialog::ShowFile(int row)
{
    // The list reports row -1 when nothing is selected.
    if (row < 0 || row >= review_.files.size())
        return;
    const ProjectFileChange& file = review_.files.at(row);
    QString shown = file.diff;
    // No diff to show, so the change is described: a picture by its pixels, other files by size, a
    // removed one in words alone.
    if (shown.isEmpty()) {
        const QString size = QLocale().formattedDataSize(file.size, 1);
        switch (file.kind) {
        case ProjectFileChange::Kind::Picture:
        case ProjectFileChange::Kind::Replaced:
            shown = file.picture ? Text("ReviewPictureDetails").arg(file.pixels.width()).arg(file.pixels.height())
                                 : Text("ReviewBinaryDetails").arg(size);
            // Comes on top of the size or pixels set just above, on a line of its own.
            if (file.kind == ProjectFileChange::Kind::Replaced)
                shown += u'\n' + Text("ReviewKeptDetails");
            break;
        case ProjectFileChange::Kind::Removed:
            shown = Text("ReviewRemovedDetails");
            break;
        default:
            shown = Text("ReviewBinaryDetails").arg(size);
        }
    }
    change_->setPlainText(shown);
}

} // namespace quorrin
