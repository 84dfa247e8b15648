#include "shop/UPartLabels.h"
#include "tests/shop/ShopFixture.h"
#include "tests/support/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

std::ostream &operator<<(std::ostream &out, const TLabelBox &box) {
  return out << box.Left << "," << box.Top << "-" << box.Right << "," << box.Bottom;
}

namespace {

// 100 device pixels to the inch make the sheet's inches easy to read as pixels.
TPaperPlacement Placement(const TLabelSheet &sheet, double left = 0, double top = 0) {
  return {100, 100, sheet.PaperWidth, sheet.PaperHeight, left, top};
}

struct TTextOp {
  int X, Y;
  std::string Text;
  int FontSize;
};

// The texts drawn, with the font size each was drawn in.
std::vector<TTextOp> TextsOf(const std::vector<std::string> &ops) {
  std::vector<TTextOp> texts;
  int font = 10;
  for (const std::string &op : ops) {
    if (op.rfind("font ", 0) == 0)
      font = std::stoi(op.substr(5));
    int x, y, used = 0;
    if (op.rfind("text ", 0) == 0 && std::sscanf(op.c_str(), "text %d,%d %n", &x, &y, &used) == 2)
      texts.push_back({x, y, op.substr(used + 1, op.size() - used - 2), font});
  }
  return texts;
}

TPartLabel Label(int line, std::string document = "Smith Kitchen", std::string style = "Shaker") {
  return {document, line, "Stile", "2 1/4 x 30", style, "Stain"};
}

} // namespace

TEST(PartLabelSheets, LabelsSitAtTheSheetsMarginsAndPitch) {
  const struct {
    const TLabelSheet &Sheet;
    int Index;
    double Left, Top; // printable area's corner on the paper
    TLabelBox Box;
  } cases[] = {
      {LetterLabelSheet, 0, 0, 0, {19, 50, 281, 150}},      // 0.1875, 0.5; 2 5/8 x 1
      {LetterLabelSheet, 1, 0, 0, {294, 50, 556, 150}},     // 2.75 further right
      {LetterLabelSheet, 3, 0, 0, {19, 150, 281, 250}},     // the next row, 1 lower
      {LetterLabelSheet, 29, 0, 0, {569, 950, 831, 1050}},  // the last label
      {LetterLabelSheet, 30, 0, 0, {19, 50, 281, 150}},     // the next sheet's first
      {LetterLabelSheet, 0, 0.25, 0.2, {-6, 30, 256, 130}}, // a printer's margins
      {A4LabelSheet, 0, 0, 0, {25, 51, 275, 184}},
      {A4LabelSheet, 23, 0, 0, {545, 985, 795, 1119}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(LabelBox(c.Sheet, Placement(c.Sheet, c.Left, c.Top), c.Index), c.Box)
        << c.Sheet.Name << " " << c.Index;
  // Every label of every sheet lies on the paper, and no two overlap.
  for (const TLabelSheet &sheet : LabelSheets) {
    EXPECT_LE(sheet.LeftMargin + (sheet.Columns - 1) * sheet.HorizontalPitch + sheet.LabelWidth,
              sheet.PaperWidth);
    EXPECT_LE(sheet.TopMargin + (sheet.Rows - 1) * sheet.VerticalPitch + sheet.LabelHeight,
              sheet.PaperHeight);
    EXPECT_GE(sheet.HorizontalPitch, sheet.LabelWidth);
    EXPECT_GE(sheet.VerticalPitch, sheet.LabelHeight);
  }
  EXPECT_STREQ(LabelSheetForPaper(8.5, 11).Name, "Letter");
  EXPECT_STREQ(LabelSheetForPaper(8.27, 11.69).Name, "A4");
  EXPECT_STREQ(LabelSheetForPaper(11.69, 8.27).Name, "A4");
  EXPECT_STREQ(LabelSheetForPaper(8.5, 14).Name, "Letter");
  EXPECT_EQ(LabelSheetNamed("a4"), &LabelSheets[1]);
  EXPECT_EQ(LabelSheetNamed("legal"), nullptr);
}

TEST(PartLabelSheets, EachLabelIsDrawnInsideItsBoxOnThePaper) {
  TRecordingPrintJob job(850, 1100);
  job.Placement = Placement(LetterLabelSheet);
  std::vector<TPartLabel> labels;
  for (int i = 1; i <= 35; ++i)
    labels.push_back(Label(i));
  std::string error;
  ASSERT_TRUE(job.BeginDoc("labels"));
  ASSERT_TRUE(PrintPartLabelPages(job, LetterLabelSheet, labels, false, error));
  const auto &ops = job.Recording().Ops;
  EXPECT_EQ(std::count(ops.begin(), ops.end(), "page"), 1); // 30 on the first sheet, 5 on the next
  // No outlines on a label sheet: they would print on the labels.
  EXPECT_TRUE(job.Recording().Shapes().empty());

  // The first label, padded 0.1 inch and 0.06 inch inside its box; at the largest font
  // whose four lines fit the label's height (11 here), lines 22 pixels apart.
  const std::vector<TTextOp> texts = TextsOf(ops);
  ASSERT_GE(texts.size(), 5u);
  EXPECT_EQ(texts[0].Text, "Door 1");
  EXPECT_EQ(texts[0].X, 281 - 10 - 6 * 6);
  EXPECT_EQ(texts[0].Y, 56);
  const std::vector<std::string> lines = {"Smith Kitchen", "Stile  2 1/4 x 30", "Shaker", "Stain"};
  for (size_t k = 0; k < lines.size(); ++k) {
    EXPECT_EQ(texts[1 + k].Text, lines[k]);
    EXPECT_EQ(texts[1 + k].X, 29);
    EXPECT_EQ(texts[1 + k].Y, 56 + 22 * static_cast<int>(k));
    EXPECT_EQ(texts[1 + k].FontSize, 11);
  }
  // Label 2 of the sheet is one pitch to the right.
  EXPECT_EQ(texts[6].Text, "Smith Kitchen");
  EXPECT_EQ(texts[6].X, 294 + 10);
  // One label per part: 35 "Door n" texts, each once.
  for (int i = 1; i <= 35; ++i)
    EXPECT_EQ(
        std::count_if(texts.begin(), texts.end(),
                      [&](const TTextOp &t) { return t.Text == "Door " + std::to_string(i); }),
        1);
}

TEST(PartLabelSheets, LongTextsAreShortenedToStayInsideTheLabel) {
  for (const TLabelSheet &sheet : LabelSheets) {
    TRecordingCanvas canvas(850, 1200);
    const std::string longName(80, 'N');
    std::vector<TPartLabel> labels = {
        Label(7, longName, "A very long door style name that runs on and on and on"),
        Label(200, "",
              "Caf\xC3\xA9 \xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
              "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"),
        {"Smith", 3, "Added Stile", "1234567 127/128 x 7654321 127/128", "Shaker", ""},
    };
    const TPaperPlacement placement = Placement(sheet);
    DrawLabelSheet(canvas, sheet, placement, labels, 0);
    const auto texts = TextsOf(canvas.Ops);
    ASSERT_FALSE(texts.empty());
    for (const TTextOp &text : texts) {
      const int perChar = std::max(1, 6 * text.FontSize / 10);
      int index = 0;
      while (index < 2 && LabelBox(sheet, placement, index + 1).Left <= text.X)
        ++index;
      const TLabelBox box = LabelBox(sheet, placement, index);
      EXPECT_GE(text.X, box.Left) << text.Text;
      EXPECT_LE(text.X + perChar * static_cast<int>(text.Text.size()), box.Right) << text.Text;
      EXPECT_GE(text.Y, box.Top) << text.Text;
      EXPECT_LE(text.Y + 2 * text.FontSize, box.Bottom) << text.Text;
    }
    // The door's line and the part's size are never cut; the name and the style give
    // way, marked "...".
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const TTextOp &t) { return t.Text == "Door 7"; }));
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const TTextOp &t) {
      return t.Text.starts_with("NNN") && t.Text.ends_with("...");
    }));
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const TTextOp &t) {
      return t.Text.starts_with("A very long") && t.Text.ends_with("...");
    }));
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const TTextOp &t) {
      return t.Text == "Added Stile  1234567 127/128 x 7654321 127/128" && t.FontSize < 10;
    }));
  }
}

TEST(PartLabelSheets, ShortenedTextNeverCutsACharacterApart) {
  TRecordingCanvas canvas(100, 100); // 6 pixels a byte at size 10
  const struct {
    std::string Text;
    int Width;
    std::string Shown;
  } cases[] = {
      {"Shaker", 36, "Shaker"},
      {"Shaker", 35, "Sh..."},
      {"Oak Stain", 41, "Oak..."}, // no blank before the dots
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 42, "\xC3\xA9\xC3\xA9..."},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 34, "\xC3\xA9..."},
      {"Shaker", 18, "..."},
      {"Shaker", 17, ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ShortenedText(canvas, c.Text, c.Width), c.Shown) << c.Text << " " << c.Width;
}

TEST(PartLabelSheets, AJobThatCannotTellItsPaperPrintsNothing) {
  TRecordingPrintJob job(850, 1100);
  ASSERT_TRUE(job.BeginDoc("labels"));
  std::string error;
  EXPECT_FALSE(PrintPartLabelPages(job, LetterLabelSheet, {Label(1)}, false, error));
  EXPECT_EQ(error, "the printer does not tell where its page lies on the paper.");
  EXPECT_TRUE(TextsOf(job.Recording().Ops).empty());
}

TEST_F(ShopFixture, OneLabelPerPartToCutInTheCombinedPartListsOrder) {
  Door(1, "15", "30", Shaker);
  DoorList.SetCell(DoorListFinishCol, 1, "Stain");
  Door(2, "20", "30", Shaker, "Glass", "1");
  Door(3, "15", "30", Shaker);
  Door(4, "15", "30", "No Such Style"); // fails: no labels
  const TPartLabelList labels =
      MakePartLabels(DoorList, StyleFolder, FinishFile, Units::Fractions, "Smith Kitchen", nullptr);
  EXPECT_NE(labels.Errors.find("Door #4"), std::string::npos);

  // Door 1 on its own: 2 stiles, top and bottom rail of one size, a panel; each part's
  // labels name its door, style and finish.
  EXPECT_EQ(labels.Labels[0].Document, "Smith Kitchen");
  EXPECT_EQ(labels.Labels[0].Part, "Stile");
  EXPECT_EQ(labels.Labels[0].Size, "2 1/4 x 30");
  EXPECT_EQ(labels.Labels[0].Style, Shaker);

  // The labels run through the combined list part by part, each part's count of
  // labels, its doors in line order.
  const TShopPartList combined = Calculate();
  size_t at = 0;
  for (const TShopPart &part : combined.Parts) {
    std::vector<int> doors;
    for (int k = 0; k < part.Count; ++k, ++at) {
      ASSERT_LT(at, labels.Labels.size());
      const TPartLabel &label = labels.Labels[at];
      EXPECT_EQ(label.Part, ShopPartKindText(part.Kind));
      EXPECT_EQ(label.Size, ShopPartWidthText(part, Units::Fractions) + " x " +
                                ShopPartLengthText(part, Units::Fractions));
      EXPECT_EQ(label.Style, DoorList.Cell(DoorListDoorTypeCol, label.Line));
      EXPECT_EQ(label.Finish, DoorList.Cell(DoorListFinishCol, label.Line));
      if (doors.empty() || doors.back() != label.Line)
        doors.push_back(label.Line);
    }
    EXPECT_EQ(doors, part.Doors) << ShopPartKindText(part.Kind);
  }
  EXPECT_EQ(at, labels.Labels.size());
  // Stiles of doors 1, 2 and 3 (2 each) and the added rail of door 2 among them.
  EXPECT_EQ(std::count_if(labels.Labels.begin(), labels.Labels.end(),
                          [](const TPartLabel &l) { return l.Part == "Stile"; }),
            6);
  EXPECT_EQ(std::count_if(labels.Labels.begin(), labels.Labels.end(),
                          [](const TPartLabel &l) { return l.Part == "Added Rail"; }),
            1);
  EXPECT_EQ(std::count_if(labels.Labels.begin(), labels.Labels.end(),
                          [](const TPartLabel &l) { return l.Part == "Glass"; }),
            2);
}
