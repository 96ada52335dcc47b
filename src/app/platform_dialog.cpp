// The platform options dialog: what Android 12's icon, the iOS launch screen
// and the web page take beyond the pictures.
#include "dialogs.h"
#include "settings.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace quorrin {

namespace {

// A check box that turns a colour on, and a button that shows and chooses it.
struct ColourRow {
    QCheckBox* on;
    QPushButton* button;
    // Kept while the box is off too, so ticking it again brings back the last choice; Value()
    // decides whether it counts. White where nothing was set.
    QColor colour;

    // The click handler holds this, so a row must stay where it was built: a copy or a move would
    // leave the handler writing to the old object. The row also has to live for as long as its
    // button can be clicked.
    ColourRow(QWidget* parent, const std::optional<QColor>& value, const QString& label, const QString& choose)
        : on(new QCheckBox(label, parent)), button(new QPushButton(choose, parent)), colour(value.value_or(Qt::white))
    {
        on->setChecked(value.has_value());
        Show();
        QObject::connect(button, &QPushButton::clicked, parent, [this, parent, label] {
            const QColor chosen = QColorDialog::getColor(colour, parent, label);
            if (chosen.isValid()) {
                colour = chosen;
                // Choosing a colour also turns it on. If the light circle was off, this fires
                // toggled, which unlocks the dark row.
                on->setChecked(true);
                Show();
            }
        });
    }
    void Show()
    {
        button->setStyleSheet(QStringLiteral("QPushButton { border-left: 16px solid %1; }").arg(colour.name()));
        button->setToolTip(colour.name().toUpper()); // the value, beside its swatch
    }
    std::optional<QColor> Value() const { return on->isChecked() ? std::optional<QColor>(colour) : std::nullopt; }
    // Moves the box and the button out of their first parent into the new row widget, which owns
    // them from here on.
    QWidget* Row(QWidget* parent) const
    {
        auto* row = new QWidget(parent);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(on);
        layout->addWidget(button);
        layout->addStretch();
        return row;
    }
};

// A picture file's path and a button that opens one.
QWidget* FileRow(QWidget* parent, QLineEdit* edit, const QString& open)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    edit->setClearButtonEnabled(true);
    // The row takes edit over from its old parent; the caller keeps the pointer to read the path
    // back.
    layout->addWidget(edit, 1);
    auto* button = new QPushButton(open, row);
    layout->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, parent, [parent, edit] {
        // The chooser opens at the present path and gives an empty string when cancelled, which
        // leaves the field as it was.
        const QString file = QFileDialog::getOpenFileName(parent, QString(), edit->text());
        if (!file.isEmpty())
            edit->setText(file);
    });
    return row;
}

} // namespace

// The widgets hold the edits, so values stays untouched and nothing counts until OK. A cancelled
// dialog gives nullopt, an accepted one a complete new set of options.
std::optional<TPlatformOptions> TQtDialogs::EditPlatformOptions(QWidget* parent, const TPlatformOptions& values,
                                                                const std::function<QString(const QString&)>& text)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(text(QStringLiteral("PlatformOptions")));
    auto* form = new QFormLayout(&dialog);

    auto* fits = new QCheckBox(text(QStringLiteral("As large as fits")), &dialog);
    auto* width = new QDoubleSpinBox(&dialog);
    // The range has to come before the value: a fresh spin box ends at 99.99, so 160 would be cut
    // to that.
    width->setRange(Describe(SettingId::LogoWidth).minimum, Describe(SettingId::LogoWidth).maximum);
    width->setDecimals(1);
    width->setValue(values.logoWidth.value_or(160));
    // Ticked before toggled is connected, so the next line sets the width's state by hand.
    fits->setChecked(!values.logoWidth);
    width->setEnabled(values.logoWidth.has_value());
    QObject::connect(fits, &QCheckBox::toggled, width, [width](bool on) { width->setEnabled(!on); });
    auto* widthRow = new QWidget(&dialog);
    auto* widthLayout = new QHBoxLayout(widthRow);
    widthLayout->setContentsMargins(0, 0, 0, 0);
    widthLayout->addWidget(fits);
    widthLayout->addWidget(width);
    widthLayout->addStretch();
    form->addRow(text(QStringLiteral("LogoWidth")), widthRow);

    const QString choose = text(QStringLiteral("Colour..."));
    ColourRow circle(&dialog, values.iconBackground, text(QStringLiteral("Light")), choose);
    ColourRow darkCircle(&dialog, values.darkIconBackground, text(QStringLiteral("Dark")), choose);
    form->addRow(text(QStringLiteral("IconCircle")), circle.Row(&dialog));
    form->addRow(QString(), darkCircle.Row(&dialog));

    auto* branding = new QLineEdit(values.branding, &dialog);
    auto* darkBranding = new QLineEdit(values.darkBranding, &dialog);
    const QString open = text(QStringLiteral("Open..."));
    form->addRow(text(QStringLiteral("Branding")), FileRow(&dialog, branding, open));
    form->addRow(text(QStringLiteral("DarkBranding")), FileRow(&dialog, darkBranding, open));

    auto* webPath = new QLineEdit(values.webPath, &dialog);
    webPath->setPlaceholderText(QStringLiteral("/splash/"));
    form->addRow(text(QStringLiteral("WebPath")), webPath);

    // A night value needs its day one: the theme would name nothing by day.
    const auto follow = [&] {
        // A locked row keeps its tick and colour, so turning the light circle off and on again
        // loses nothing.
        darkCircle.on->setEnabled(circle.on->isChecked());
        darkCircle.button->setEnabled(circle.on->isChecked());
        darkBranding->setEnabled(!branding->text().isEmpty());
    };
    QObject::connect(circle.on, &QCheckBox::toggled, &dialog, follow);
    QObject::connect(branding, &QLineEdit::textChanged, &dialog, follow);
    // The values were put in before the connections, so no signal has set the first state.
    follow();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;

    // Starts from the defaults, not from values: an option that is not read back below would be
    // reset by OK.
    TPlatformOptions edited;
    if (!fits->isChecked())
        edited.logoWidth = width->value();
    // Value() looks at the tick and not at whether the row is locked, so a dark colour still
    // ticked while the light one is off has to be dropped here.
    edited.iconBackground = circle.Value();
    if (edited.iconBackground)
        edited.darkIconBackground = darkCircle.Value();
    edited.branding = branding->text().trimmed();
    if (!edited.branding.isEmpty())
        edited.darkBranding = darkBranding->text().trimmed();
    edited.webPath = webPath->text().trimmed();
    return edited;
}

} // namespace quorrin
