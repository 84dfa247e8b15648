/*
 * Builds the door-style editor tab's widgets and leaves all state and rules to the Editor member.
 * Each user action goes through Run, which copies the widgets into Editor, calls the matching
 * Editor method, then writes Editor's state back with ShowState, which also enables the groups and
 * picks the type picture. The page's eventFilter watches the text boxes and radio buttons: it
 * reports key and radio presses to Editor, drops characters a box's kind of number cannot take,
 * and on a mouse release offers the fractions helper. Renames are reported to the owner through
 * StyleRenameDone.
 */
#include "app/UDoorStyleEditorPage.h"

#include "app/UQtCanvas.h"
#include "door/UDoorSketch.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

// Q and S convert between the UTF-8 std::string that Editor keeps and the QString the widgets
// show; Q takes the length from size() rather than from a terminating zero.
QString Q(const std::string &text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string S(const QString &text) { return text.toStdString(); }

// Joins the parts with LF, so each part shows on its own tooltip line: {"a ", "b"} gives "a \nb".
QString Lines(std::initializer_list<const char *> lines) {
  QStringList list;
  for (const char *line : lines)
    list << QString::fromUtf8(line);
  return list.join('\n');
}

// A door 26 wide and 10 high fills the pictures' shape; frame members 2 1/4 wide and,
// on the five-piece types, one added stile.
DoorCalcInput SampleDoor(BasicDoorType type) {
  // Traced by type: one piece has no frame members and stile 0; three piece has stiles 2.25 but
  // rails of 0 and no added stile; the two five-piece types have every member 2.25 and one added
  // stile.
  const bool frame = type == BasicDoorType::FivePiece || type == BasicDoorType::FivePieceMitre;
  const std::string member = frame ? "2.25" : "0";
  DoorCalcInput input;
  input.Units = Units::Decimal;
  input.Width = "26";
  input.Height = "10";
  input.BasicType = type;
  input.WidthModifier = input.HeightModifier = "0";
  input.TopRailWidth = input.BottomRailWidth = input.AddedRailsWidth = member;
  input.AddedStilesWidth = member;
  input.StileWidth = type == BasicDoorType::OnePiece ? "0" : "2.25";
  input.TopRailTenonLength = input.BottomRailTenonLength = "0.5";
  input.AddedRailsTenonLength = input.AddedStilesTenonLength = "0.5";
  input.AddedRailsCount = "0";
  input.AddedStilesCount = frame ? "1" : "0";
  input.GrooveDepth = "0.5";
  input.PanelRelief = "0.125";
  input.PricePerDoor = input.DoorPricePerSize = input.FinishPrice = "0";
  return input;
}

// Indexed by the numeric value of TStyleEdit when the edits are made, so the names must stay in
// the enum's order.
const char *const EditNames[StyleEditCount] = {
    "WidthModifierEdit",          "HeightModifierEdit",        "TopRailWidthEdit",
    "BottomRailWidthEdit",        "TenonLengthEdit",           "StileWidthEdit",
    "AddedRailsWidthEdit",        "AddedRailsTenonLengthEdit", "AddedStilesWidthEdit",
    "AddedStilesTenonLengthEdit", "PanelReliefEdit",           "GrooveDepthEdit",
    "DoorPricePerSizeEdit",       "PricePerDoorEdit"};

} // namespace

// Draws the sample door of the type, scaled to width by height, on a white pixmap through DrawDoor
// on a Qt canvas.
QPixmap DoorTypePicture(BasicDoorType type, int width, int height) {
  QPixmap picture(width, height);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  TQtCanvas canvas(painter, width, height);
  DrawDoor(TDoorCalc(SampleDoor(type)), width, height, canvas);
  return picture;
}

// Turns a Qt key press into the key code Editor.EditKeyDown takes. Main-row digits give their
// character code ('7' for 7), keypad digits give KeyCodeNumpad0 plus the digit, and Backspace
// gives KeyCodeBackspace. The keypad's decimal key gives KeyCodeDecimal whether Qt reports it as
// period or comma, and every other key gives 0.
int StyleKeyCode(const QKeyEvent &event) {
  const int key = event.key();
  const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
  if (key == Qt::Key_Backspace)
    return KeyCodeBackspace;
  if (key >= Qt::Key_0 && key <= Qt::Key_9)
    return (keypad ? KeyCodeNumpad0 : '0') + (key - Qt::Key_0);
  if (key == Qt::Key_Period || key == Qt::Key_Comma) // the keypad's decimal key is either
    return keypad ? KeyCodeDecimal : (key == Qt::Key_Period ? 190 : 188);
  return 0;
}

// BuildControls must run before StartUp: Run reads every widget through ReadControls, and the
// widget pointers stay null until built.
TDoorStyleEditorPage::TDoorStyleEditorPage(const std::string &doorStyleFolder, TDialogs &dialogs,
                                           QWidget *parent)
    : QWidget(parent), Editor(doorStyleFolder, dialogs), FDialogs(dialogs) {
  setObjectName("DoorStyleEditorTab");
  BuildControls();
  StartUp();
}

// Returns a reference to the member pointer, so the edit helper in BuildControls can store the new
// widget through it; PricePerDoor and any value outside the enum both end on PricePerDoorEdit.
QLineEdit *&TDoorStyleEditorPage::EditOf(TStyleEdit edit) {
  switch (edit) {
  case TStyleEdit::WidthModifier:
    return WidthModifierEdit;
  case TStyleEdit::HeightModifier:
    return HeightModifierEdit;
  case TStyleEdit::TopRailWidth:
    return TopRailWidthEdit;
  case TStyleEdit::BottomRailWidth:
    return BottomRailWidthEdit;
  case TStyleEdit::TenonLength:
    return TenonLengthEdit;
  case TStyleEdit::StileWidth:
    return StileWidthEdit;
  case TStyleEdit::AddedRailsWidth:
    return AddedRailsWidthEdit;
  case TStyleEdit::AddedRailsTenonLength:
    return AddedRailsTenonLengthEdit;
  case TStyleEdit::AddedStilesWidth:
    return AddedStilesWidthEdit;
  case TStyleEdit::AddedStilesTenonLength:
    return AddedStilesTenonLengthEdit;
  case TStyleEdit::PanelRelief:
    return PanelReliefEdit;
  case TStyleEdit::GrooveDepth:
    return GrooveDepthEdit;
  case TStyleEdit::DoorPricePerSize:
    return DoorPricePerSizeEdit;
  case TStyleEdit::PricePerDoor:
    break;
  }
  return PricePerDoorEdit;
}

// The reverse of EditOf, by linear search over all StyleEditCount edits; any object that is not
// one of them, such as a radio button, gives nullopt.
std::optional<TStyleEdit> TDoorStyleEditorPage::EditFor(QObject *box) {
  for (std::size_t i = 0; i < StyleEditCount; ++i)
    if (EditOf(static_cast<TStyleEdit>(i)) == box)
      return static_cast<TStyleEdit>(i);
  return std::nullopt;
}

void TDoorStyleEditorPage::BuildControls() {
  // Tight enough that the whole page fits the tab at the window's default size
  // (749 x 580); the window's scroll area is only for smaller windows.
  auto *page = new QVBoxLayout(this);
  page->setContentsMargins(6, 6, 6, 6);
  page->setSpacing(6);

  // The name row along the top.
  auto *nameRow = new QHBoxLayout();
  nameRow->setSpacing(6);
  auto *nameLabel = new QLabel("Door style name:", this);
  StyleNameComboBox = new QComboBox(this);
  StyleNameComboBox->setObjectName("StyleNameComboBox");
  StyleNameComboBox->setEditable(false);
  // Narrow enough that the row of five buttons fits the default window; wider windows
  // give the names more room.
  StyleNameComboBox->setMinimumWidth(188);
  StyleNameComboBox->setMaximumWidth(320);
  StyleNameComboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  nameLabel->setBuddy(StyleNameComboBox);
  nameRow->addWidget(nameLabel);
  nameRow->addWidget(StyleNameComboBox, 1);
  // Each entry holds the address of a button member, so the loop below creates the buttons
  // straight into the members.
  const struct {
    QPushButton **Button;
    const char *Caption, *Name;
  } buttons[] = {{&NewButton, "New", "NewButton"},
                 {&SaveButton, "Save", "SaveButton"},
                 {&SaveAsButton, "Save as...", "SaveAsButton"},
                 {&DeleteButton, "Delete", "DeleteButton"},
                 {&RenameButton, "Rename...", "RenameButton"}};
  for (const auto &b : buttons) {
    *b.Button = new QPushButton(b.Caption, this);
    (*b.Button)->setObjectName(b.Name);
    nameRow->addWidget(*b.Button);
  }
  nameRow->addStretch(1);
  page->addLayout(nameRow);

  auto *panel = new QWidget(this);
  panel->setObjectName("DoorStylePanel");
  auto *columns = new QHBoxLayout(panel);
  columns->setContentsMargins(0, 0, 0, 0);
  columns->setSpacing(6);
  page->addWidget(panel);
  page->addStretch(1);

  // Left: the basic type at the top, then its groups, which start beside the lower
  // part of the picture so the page needs no more height than the picture and the
  // middle and right columns.
  auto *left = new QVBoxLayout();
  left->setSpacing(4);
  auto *typeLabel = new QLabel("Basic Door Type:", panel);
  BasicDoorTypeComboBox = new QComboBox(panel);
  BasicDoorTypeComboBox->setObjectName("BasicDoorTypeComboBox");
  for (const char *item : BasicDoorTypeItems())
    BasicDoorTypeComboBox->addItem(item);
  // No type is selected until ShowState picks the one Editor names; ReadControls turns index -1
  // into an empty type text.
  BasicDoorTypeComboBox->setCurrentIndex(-1);
  typeLabel->setBuddy(BasicDoorTypeComboBox);
  left->addWidget(typeLabel);
  left->addWidget(BasicDoorTypeComboBox);
  left->addSpacing(4);
  // The columns share a wider window, so the form spreads with it instead of staying a
  // block in the corner.
  columns->addLayout(left, 1);

  // Right of it: the picture, with the middle and right columns of groups under it.
  auto *right = new QVBoxLayout();
  right->setSpacing(6);
  auto *pictures = new QWidget(panel);
  pictures->setFixedSize(472, 181);
  const std::pair<QLabel **, BasicDoorType> images[] = {
      {&OnePieceImage, BasicDoorType::OnePiece},
      {&ThreePieceImage, BasicDoorType::ThreePiece},
      {&FivePieceImage, BasicDoorType::FivePiece},
      {&FivePieceMitreImage, BasicDoorType::FivePieceMitre}};
  const char *const imageNames[] = {"OnePieceImage", "ThreePieceImage", "FivePieceImage",
                                    "FivePieceMitreImage"};
  // All four pictures lie on the same rectangle of the fixed-size holder; ShowState makes at most
  // the one named by Editor.ShownImage visible.
  for (int i = 0; i < 4; ++i) {
    QLabel *&image = *images[i].first;
    image = new QLabel(pictures);
    image->setObjectName(imageNames[i]);
    image->setGeometry(0, 0, 472, 181);
    image->setPixmap(DoorTypePicture(images[i].second));
  }
  right->addWidget(pictures, 0, Qt::AlignHCenter | Qt::AlignTop);
  columns->addLayout(right, 2);

  // The values are short numbers: room for "-0.06250" and the frame.
  const int editWidth = fontMetrics().horizontalAdvance("-0.06250") + 14;
  auto group = [&](QGroupBox *&box, const char *name, const char *caption) {
    box = new QGroupBox(caption, panel);
    box->setObjectName(name);
    return box;
  };
  // Caption beside its edit; the edits of a column line up at the groups' right edge.
  auto editGroup = [&](QGroupBox *&box, const char *name, const char *caption) {
    group(box, name, caption);
    auto *rows = new QGridLayout(box);
    rows->setContentsMargins(6, 4, 6, 4);
    rows->setHorizontalSpacing(6);
    rows->setVerticalSpacing(3);
    rows->setColumnStretch(1, 1);
    return box;
  };
  auto edit = [&](QGroupBox *box, TStyleEdit which, const QString &label) {
    auto *caption = new QLabel(label, box);
    QLineEdit *&line = EditOf(which);
    line = new QLineEdit(box);
    line->setObjectName(EditNames[static_cast<std::size_t>(which)]);
    line->setFixedWidth(editWidth);
    caption->setBuddy(line);
    // The cast relies on the box having been made by editGroup, which gives it a QGridLayout.
    auto *rows = static_cast<QGridLayout *>(box->layout());
    // QGridLayout reports one row even when empty, so the first edit goes to row 0 and each later
    // one to rowCount: after one edit rowCount is 1 and the next edit lands in row 1.
    const int row = rows->rowCount() - (rows->isEmpty() ? 1 : 0);
    rows->addWidget(caption, row, 0);
    // The edit goes in column 2 while column 1 takes the spare width, which pushes the edits to
    // the group's right edge.
    rows->addWidget(line, row, 2);
    // The page's eventFilter now sees this box's key presses and mouse releases.
    line->installEventFilter(this);
    // Every change the user makes to the text counts, typed on any keys, pasted or cut;
    // texts the page sets itself do not.
    connect(line, &QLineEdit::textEdited, this, [this, which] { Editor.EditChanged(which); });
  };
  auto radioGroup = [&](QGroupBox *&box, const char *name, const char *caption) {
    group(box, name, caption);
    auto *list = new QVBoxLayout(box);
    list->setContentsMargins(6, 4, 6, 4);
    list->setSpacing(3);
    return box;
  };
  auto radio = [&](QGroupBox *box, QRadioButton *&button, const char *name, const char *caption) {
    button = new QRadioButton(caption, box);
    button->setObjectName(name);
    // The box must already have the layout radioGroup gave it, or layout() has nothing to add the
    // button to.
    box->layout()->addWidget(button);
    button->installEventFilter(this);
  };

  editGroup(ModifierGroupBox, "ModifierGroupBox", "Modifiers");
  edit(ModifierGroupBox, TStyleEdit::WidthModifier, "Width Modifier:");
  edit(ModifierGroupBox, TStyleEdit::HeightModifier, "Height Modifier:");
  ModifierGroupBox->setToolTip(Lines({"The modified values will be applied to the size of the ",
                                      "door before the calculation of the door.",
                                      "Example 1: If you want to make a basic panel door with ",
                                      "solid wood edging you would enter the thickness of ",
                                      "the edging multiplied by two and with a negative sign in ",
                                      "front. eg: -0.5(-1/2) if your edging is 0.25(1/4) thick.",
                                      "Example 2: If you trim your doors down once assembled ",
                                      "you'd enter the trim amount multiplied by two without ",
                                      "a negative sign. eg: 0.125(1/8) if you trim 0.0625(1/16) ",
                                      "off all edges of your doors."}));
  editGroup(PriceGroupBox, "PriceGroupBox", "Door Price");
  edit(PriceGroupBox, TStyleEdit::DoorPricePerSize, "Size Premium\nPrice Per Squared Unit:");
  edit(PriceGroupBox, TStyleEdit::PricePerDoor, "Price Per Door:");
  const QString mullions = "Also known as: Mullions, Muntins, Sash bars etc.";
  editGroup(StilesGroupBox, "StilesGroupBox", "Stiles");
  edit(StilesGroupBox, TStyleEdit::StileWidth, "Stile Width:");
  StilesGroupBox->setToolTip(mullions);
  editGroup(AddedStilesGroupBox, "AddedStilesGroupBox", "Added Stiles");
  edit(AddedStilesGroupBox, TStyleEdit::AddedStilesWidth, "Added Stiles Width:");
  edit(AddedStilesGroupBox, TStyleEdit::AddedStilesTenonLength, "Tenon Length:");
  AddedStilesGroupBox->setToolTip(mullions);

  editGroup(RailsGroupBox, "RailsGroupBox", "Rails");
  edit(RailsGroupBox, TStyleEdit::TopRailWidth, "Top Rail Width:");
  edit(RailsGroupBox, TStyleEdit::BottomRailWidth, "Bottom Rail Width:");
  edit(RailsGroupBox, TStyleEdit::TenonLength, "Tenon Length:");
  editGroup(AddedRailsGroupBox, "AddedRailsGroupBox", "Added Rails");
  edit(AddedRailsGroupBox, TStyleEdit::AddedRailsWidth, "Added Rails Width:");
  edit(AddedRailsGroupBox, TStyleEdit::AddedRailsTenonLength, "Tenon Length:");

  editGroup(PanelsGroupBox, "PanelsGroupBox", "Panels");
  edit(PanelsGroupBox, TStyleEdit::GrooveDepth, "Groove Depth:");
  edit(PanelsGroupBox, TStyleEdit::PanelRelief, "Panel Relief:");
  radioGroup(PriorityRadioGroup, "PriorityRadioGroup", "Priority");
  radio(PriorityRadioGroup, RadioButtonAddRails, "RadioButtonAddRails", "Added Rails");
  radio(PriorityRadioGroup, RadioButtonAddStiles, "RadioButtonAddStiles", "Added Stiles");
  PriorityRadioGroup->setToolTip(
      Lines({"If Additional rails are selected they will be one peice and ",
             "any additional stiles with be divided into two parts and ",
             "the reverse will be true if additional stiles are selected."}));
  radioGroup(GrainDirectionRadioGroup, "GrainDirectionRadioGroup", "Grain Direction");
  radio(GrainDirectionRadioGroup, RadioButtonVertical, "RadioButtonVertical", "Vertical");
  radio(GrainDirectionRadioGroup, RadioButtonHorizontal, "RadioButtonHorizontal", "Horizontal");
  GrainDirectionRadioGroup->setToolTip(
      Lines({"Under 'Panels' in the 'Door Cut List' tab the cross cuts ",
             "are listed first. For example if the grain direction is set ",
             "to Vertical; a panel with a width of 10 and a height of 20 ",
             "would be listed like this: 1- 10 x 20. If horizontal was set ",
             "it would be listed like this: 1- 20 x 10."}));

  for (QGroupBox *box : {ModifierGroupBox, PriceGroupBox, StilesGroupBox, AddedStilesGroupBox})
    left->addWidget(box);
  left->addStretch(1);
  auto *under = new QHBoxLayout();
  under->setSpacing(6);
  auto *middle = new QVBoxLayout();
  middle->setSpacing(4);
  middle->addWidget(RailsGroupBox);
  middle->addWidget(AddedRailsGroupBox);
  middle->addStretch(1);
  under->addLayout(middle, 1);
  auto *third = new QVBoxLayout();
  third->setSpacing(4);
  third->addWidget(PanelsGroupBox);
  auto *radios = new QHBoxLayout();
  radios->setSpacing(6);
  radios->addWidget(PriorityRadioGroup);
  radios->addWidget(GrainDirectionRadioGroup);
  third->addLayout(radios);
  third->addStretch(1);
  under->addLayout(third, 1);
  right->addLayout(under);
  right->addStretch(1);

  // Only the user's own choices run the handlers, never the page refilling its lists.
  connect(StyleNameComboBox, &QComboBox::activated, this, [this] { StyleNameComboBoxSelect(); });
  connect(BasicDoorTypeComboBox, &QComboBox::activated, this,
          [this] { BasicDoorTypeComboBoxSelect(); });
  connect(NewButton, &QPushButton::clicked, this, [this] { NewButtonClick(); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
  connect(SaveAsButton, &QPushButton::clicked, this, [this] { SaveAsButtonClick(); });
  connect(DeleteButton, &QPushButton::clicked, this, [this] { DeleteButtonClick(); });
  connect(RenameButton, &QPushButton::clicked, this, [this] { RenameButtonClick(); });
}

void TDoorStyleEditorPage::ReadControls() {
  Editor.StyleIndex = StyleNameComboBox->currentIndex();
  Editor.BasicTypeText =
      BasicDoorTypeComboBox->currentIndex() < 0 ? "" : S(BasicDoorTypeComboBox->currentText());
  for (std::size_t i = 0; i < StyleEditCount; ++i)
    Editor.Edits[i] = S(EditOf(static_cast<TStyleEdit>(i))->text());
  // When neither radio button of a pair is checked, Editor's grain direction or priority is left
  // as it was.
  if (RadioButtonVertical->isChecked())
    Editor.GrainDirection = GrainDirection::Vertical;
  else if (RadioButtonHorizontal->isChecked())
    Editor.GrainDirection = GrainDirection::Horizontal;
  if (RadioButtonAddRails->isChecked())
    Editor.Priority = Priority::AdditionalRails;
  else if (RadioButtonAddStiles->isChecked())
    Editor.Priority = Priority::AdditionalStiles;
}

void TDoorStyleEditorPage::ShowState() {
  QStringList names;
  for (const std::string &name : Editor.StyleNames)
    names << Q(name);
  QStringList shown;
  for (int i = 0; i < StyleNameComboBox->count(); ++i)
    shown << StyleNameComboBox->itemText(i);
  // The list is rebuilt only when its names differ, so an unchanged list is not cleared and
  // refilled after every handler.
  if (names != shown) {
    StyleNameComboBox->clear();
    StyleNameComboBox->addItems(names);
  }
  StyleNameComboBox->setCurrentIndex(Editor.StyleIndex);
  // findText gives -1 for a name not in the list, which leaves no type selected.
  BasicDoorTypeComboBox->setCurrentIndex(BasicDoorTypeComboBox->findText(Q(Editor.BasicTypeText)));

  for (std::size_t i = 0; i < StyleEditCount; ++i) {
    QLineEdit *box = EditOf(static_cast<TStyleEdit>(i));
    const QString text = Q(Editor.Edits[i]);
    // Only changed texts are set: setText puts the cursor at the end, and since it does not fire
    // textEdited it never counts as a user change.
    if (box->text() != text)
      box->setText(text);
  }
  RadioButtonVertical->setChecked(Editor.GrainDirection == GrainDirection::Vertical);
  RadioButtonHorizontal->setChecked(Editor.GrainDirection == GrainDirection::Horizontal);
  RadioButtonAddRails->setChecked(Editor.Priority == Priority::AdditionalRails);
  RadioButtonAddStiles->setChecked(Editor.Priority == Priority::AdditionalStiles);

  // Each group is enabled or greyed out as Editor.Enabled reports for it.
  RailsGroupBox->setEnabled(Editor.Enabled(TStyleGroup::Rails));
  StilesGroupBox->setEnabled(Editor.Enabled(TStyleGroup::Stiles));
  AddedRailsGroupBox->setEnabled(Editor.Enabled(TStyleGroup::AddedRails));
  AddedStilesGroupBox->setEnabled(Editor.Enabled(TStyleGroup::AddedStiles));
  PriorityRadioGroup->setEnabled(Editor.Enabled(TStyleGroup::Priority));
  PanelsGroupBox->setEnabled(Editor.Enabled(TStyleGroup::Panels));

  // ShownImage is compared with the four type names; any other text hides all four pictures.
  OnePieceImage->setVisible(Editor.ShownImage == "1 Piece");
  ThreePieceImage->setVisible(Editor.ShownImage == "3 Piece");
  FivePieceImage->setVisible(Editor.ShownImage == "5 Piece");
  FivePieceMitreImage->setVisible(Editor.ShownImage == "5 Piece Mitre");
}

// Widgets are copied into Editor first so the handler sees what is on screen. A std::exception
// from the handler is shown as an error box instead of leaving the slot, and ShowState then shows
// whatever state Editor holds, after an error too.
void TDoorStyleEditorPage::Run(const std::function<void()> &handler) {
  ReadControls();
  try {
    handler();
  } catch (const std::exception &e) {
    FDialogs.ShowError("Error", e.what());
  }
  ShowState();
}

void TDoorStyleEditorPage::StartUp() {
  Run([this] { Editor.StartUp(); });
}

void TDoorStyleEditorPage::NewButtonClick() {
  Run([this] { Editor.NewButtonClick(); });
}
void TDoorStyleEditorPage::SaveButtonClick() {
  Run([this] { Editor.SaveButtonClick(); });
}
void TDoorStyleEditorPage::SaveAsButtonClick() {
  Run([this] { Editor.SaveAsButtonClick(); });
}
void TDoorStyleEditorPage::DeleteButtonClick() {
  Run([this] { Editor.DeleteButtonClick(); });
}
void TDoorStyleEditorPage::RenameButtonClick() {
  std::string from;
  // from is read inside Run, after ReadControls, so it is the selected name before the rename.
  Run([this, &from] {
    from = Editor.StyleNameText();
    Editor.RenameButtonClick();
  });
  // When Editor leaves the selected name as it was, to equals from and StyleRenameDone is not
  // called.
  const std::string to = Editor.StyleNameText();
  // Done only when the old name is gone and the new one chosen.
  if (StyleRenameDone && !from.empty() && !to.empty() && to != from &&
      std::find(Editor.StyleNames.begin(), Editor.StyleNames.end(), from) ==
          Editor.StyleNames.end())
    StyleRenameDone(from, to);
}
void TDoorStyleEditorPage::StyleNameComboBoxSelect() {
  // Editor.StyleIndex has just been set by ReadControls from the combo's new current index.
  Run([this] { Editor.StyleNameComboBoxSelect(Editor.StyleIndex); });
}
void TDoorStyleEditorPage::BasicDoorTypeComboBoxSelect() {
  Run([this] { Editor.BasicDoorTypeComboBoxSelect(Editor.BasicTypeText); });
}
bool TDoorStyleEditorPage::DoorStyleEditorTabExit() {
  bool leaves = true;
  // leaves starts true, so if Editor throws, the error is shown and the tab may still be left.
  Run([&] { leaves = Editor.DoorStyleEditorTabExit(); });
  return leaves;
}

void TDoorStyleEditorPage::FractionEdit(QLineEdit *box) {
  const auto edit = EditFor(box);
  // Only the measure edits, whose enum values come before StyleMeasureEditCount, get the helper;
  // any other box or object returns at once.
  if (!edit || static_cast<std::size_t>(*edit) >= StyleMeasureEditCount)
    return;
  // Needs both callbacks set and the helper switched on.
  if (!FractionsHelperOn || !FractionsHelperOn() || !RunFractionHelper)
    return;
  const auto result = RunFractionHelper(S(box->text()));
  // No result leaves the box as it is.
  if (!result)
    return;
  Run([&] { Editor.FractionEdit(*edit, *result); });
}

bool TDoorStyleEditorPage::eventFilter(QObject *watched, QEvent *event) {
  if (auto *radioButton = qobject_cast<QRadioButton *>(watched)) {
    // Reported on the press, before the click changes the check, so Editor gets the state the
    // button had; the event is not consumed.
    if (event->type() == QEvent::MouseButtonPress)
      Editor.RadioMouseDown(radioButton->isChecked());
    return QWidget::eventFilter(watched, event);
  }
  const auto edit = EditFor(watched);
  if (!edit)
    return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) {
    const auto *keyEvent = static_cast<QKeyEvent *>(event);
    // Every key press is reported, including those rejected below.
    Editor.EditKeyDown(*edit, StyleKeyCode(*keyEvent));
    // Control keys (Backspace, Delete, arrows) and shortcuts pass; of the characters
    // only what a number of the box's kind can hold.
    const QString text = keyEvent->text();
    if (!text.isEmpty() && text.at(0).unicode() >= 0x20 && text.at(0).unicode() != 0x7F &&
        !(keyEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      const char16_t c = text.at(0).unicode();
      // Characters outside ASCII reach the checks as '\0'.
      const char key = c < 0x80 ? static_cast<char>(c) : '\0';
      const bool isSigned = StyleEditSigned(*edit);
      const bool measure = static_cast<std::size_t>(*edit) < StyleMeasureEditCount;
      // Measure edits take MeasureEditKeyPress with the box's sign rule, and the others take the
      // signed or unsigned value-limit check. A rejected key returns true, so the box never sees
      // it.
      if (!(measure ? MeasureEditKeyPress(key, isSigned)
                    : (isSigned ? SignedEditValueLimitKeyPress(key) : EditValueLimitKeyPress(key))))
        return true;
    }
  } else if (event->type() == QEvent::MouseButtonRelease) {
    // A mouse release on a measure edit offers the fractions helper; the release still goes on to
    // the box.
    FractionEdit(qobject_cast<QLineEdit *>(watched));
  }
  return QWidget::eventFilter(watched, event);
}
