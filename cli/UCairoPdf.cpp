/*
 * Draws pages into a PDF held in memory through cairo and writes it to a file only when the job
 * ends well. BeginDoc makes a PDF surface that streams into TState::Bytes, scales its context so
 * one canvas unit is 1/DotsPerInch inch, and puts a TCairoCanvas over that context. NewPage and
 * EndDoc emit pages; EndDoc then checks cairo's status and writes the bytes with the atomic write.
 * A failed BeginDoc, EndDoc or Abort drops the state, so Canvas, which dereferences it, may only
 * be called after BeginDoc succeeds.
 */
#include "cli/UCairoPdf.h"

#include "platform/UColor.h"
#include "platform/UErrors.h"
#include "platform/UFiles.h"
#include "platform/UText.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {

// Points to device pixels.
constexpr double PixelsPerPoint = TCairoPdfJob::DotsPerInch / 72.0;

void SetSourceColor(cairo_t *cr, TColor color) {
  // System colours (a non-zero high byte) have no meaning on paper: black.
  if ((static_cast<std::uint32_t>(color) & 0xFF000000u) != 0)
    color = clBlack;
  // TColor channels are 0..255; cairo takes 0..1.
  cairo_set_source_rgb(cr, ColorRed(color) / 255.0, ColorGreen(color) / 255.0,
                       ColorBlue(color) / 255.0);
}

// The cairo write callback: the closure is TState::Bytes, so the whole PDF collects in memory
// until EndDoc.
cairo_status_t AppendToString(void *closure, const unsigned char *data, unsigned int length) {
  static_cast<std::string *>(closure)->append(reinterpret_cast<const char *>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// cairo takes UTF-8 only, and an invalid byte puts the whole document in error: each
// such byte is shown as U+FFFD (a name from a file system in another encoding).
std::string ValidUtf8(std::string_view text) {
  std::string valid;
  // FirstInvalidUtf8 gives the offset of the first bad byte; for four bytes "ab?c" with the third
  // invalid, bad is 2, "ab" and U+FFFD are appended, three bytes are dropped, and "c" goes on to
  // the next round.
  while (const auto bad = FirstInvalidUtf8(text)) {
    valid.append(text.substr(0, *bad));
    AppendUtf8(valid, 0xFFFD);
    text.remove_prefix(*bad + 1);
  }
  valid.append(text);
  return valid;
}

class TCairoCanvas : public TCanvas {
public:
  // The context is not owned: TState destroys it after the canvas.
  TCairoCanvas(cairo_t *cr, int width, int height) : FCr(cr), FWidth(width), FHeight(height) {
    cairo_select_font_face(FCr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    SetFontSize(10);
  }

  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }

  void SetFontSize(int points) override {
    FFontSize = std::max(1, points);
    // The context is scaled to device pixels, so points are converted: 10 points is 10 * 300 / 72,
    // about 41.7 pixels.
    cairo_set_font_size(FCr, FFontSize * PixelsPerPoint);
  }
  int FontSize() const override { return FFontSize; }
  void SetFontColor(TColor color) override { FFontColor = color; }

  int TextWidth(const std::string &text) override {
    cairo_text_extents_t extents;
    cairo_text_extents(FCr, ValidUtf8(text).c_str(), &extents);
    // Rounded up, so a box sized by this width always holds the text.
    return static_cast<int>(std::ceil(extents.x_advance));
  }
  int TextHeight(const std::string &) override {
    cairo_font_extents_t extents;
    cairo_font_extents(FCr, &extents);
    return static_cast<int>(std::ceil(extents.height));
  }
  // The text's top left corner at (x, y), as on the other canvases.
  void TextOut(int x, int y, const std::string &text) override {
    cairo_font_extents_t extents;
    cairo_font_extents(FCr, &extents);
    SetSourceColor(FCr, FFontColor);
    // cairo places text by its baseline, so the ascent is added to put the top at y.
    cairo_move_to(FCr, x, y + extents.ascent);
    cairo_show_text(FCr, ValidUtf8(text).c_str());
    // Clears the current point left after the text, so the next path does not start there.
    cairo_new_path(FCr);
  }

  void SetPenColor(TColor color) override { FPenColor = color; }
  void SetPenWidth(int width) override { FPenWidth = std::max(1, width); }
  void SetBrushColor(TColor color) override { FBrushColor = color; }

  void Line(int x1, int y1, int x2, int y2) override {
    SetSourceColor(FCr, FPenColor);
    cairo_set_line_width(FCr, FPenWidth);
    // Half-pixel offsets keep odd-width lines on whole pixels, as a raster pen draws.
    const double offset = (FPenWidth % 2) ? 0.5 : 0.0;
    cairo_move_to(FCr, x1 + offset, y1 + offset);
    cairo_line_to(FCr, x2 + offset, y2 + offset);
    cairo_stroke(FCr);
  }
  void Rectangle(int x1, int y1, int x2, int y2) override {
    FillRect(x1, y1, x2, y2);
    SetSourceColor(FCr, FPenColor);
    cairo_set_line_width(FCr, FPenWidth);
    const double offset = (FPenWidth % 2) ? 0.5 : 0.0;
    // Width and height less one, with the half-pixel offset, keep the stroke inside the filled
    // box: x1 = 0 and x2 = 10 with a 1-pixel pen strokes at 0.5 and 9.5, covering pixels 0 to 9,
    // the same ten pixels FillRect fills.
    cairo_rectangle(FCr, std::min(x1, x2) + offset, std::min(y1, y2) + offset,
                    std::max(0, std::abs(x2 - x1) - 1), std::max(0, std::abs(y2 - y1) - 1));
    cairo_stroke(FCr);
  }
  void FillRect(int x1, int y1, int x2, int y2) override {
    SetSourceColor(FCr, FBrushColor);
    cairo_rectangle(FCr, std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
    cairo_fill(FCr);
  }

private:
  cairo_t *FCr;
  int FWidth, FHeight;
  int FFontSize = 10;
  TColor FFontColor = clBlack;
  TColor FPenColor = clBlack;
  int FPenWidth = 1;
  TColor FBrushColor = clWhite;
};

} // namespace

struct TCairoPdfJob::TState {
  std::string Bytes;
  cairo_surface_t *Surface = nullptr;
  cairo_t *Cr = nullptr;
  std::unique_ptr<TCairoCanvas> Canvas;

  // The canvas holds the raw context, so it goes first, then the context, then the surface it
  // draws on.
  ~TState() {
    Canvas.reset();
    if (Cr)
      cairo_destroy(Cr);
    if (Surface)
      cairo_surface_destroy(Surface);
  }
};

TCairoPdfJob::TCairoPdfJob(std::string fileName, TPdfPageSize page)
    : FFileName(std::move(fileName)), FPage(page) {}

TCairoPdfJob::~TCairoPdfJob() = default;

bool TCairoPdfJob::BeginDoc(const std::string &documentName) {
  FState = std::make_unique<TState>();
  FAborted = false;
  FError.clear();
  const double widthPoints = FPage.WidthInches * 72.0;
  const double heightPoints = FPage.HeightInches * 72.0;
  // Sizes are in points; 8.5 inches is 612 points.
  FState->Surface = cairo_pdf_surface_create_for_stream(AppendToString, &FState->Bytes,
                                                        widthPoints, heightPoints);
  // cairo returns an error surface rather than null, so only its status tells of failure.
  if (cairo_surface_status(FState->Surface) != CAIRO_STATUS_SUCCESS) {
    FError = "Could not start the PDF file \"" + FFileName + "\".";
    FState.reset();
    return false;
  }
  cairo_pdf_surface_set_metadata(FState->Surface, CAIRO_PDF_METADATA_TITLE,
                                 ValidUtf8(documentName).c_str());
  cairo_pdf_surface_set_metadata(FState->Surface, CAIRO_PDF_METADATA_CREATOR, "Corvanta");
  FState->Cr = cairo_create(FState->Surface);
  // Scaling by 72/300 makes a canvas unit one device pixel: letter is 2550 x 3300.
  cairo_scale(FState->Cr, 1.0 / PixelsPerPoint, 1.0 / PixelsPerPoint);
  const int width = static_cast<int>(std::lround(FPage.WidthInches * DotsPerInch));
  const int height = static_cast<int>(std::lround(FPage.HeightInches * DotsPerInch));
  FState->Canvas = std::make_unique<TCairoCanvas>(FState->Cr, width, height);
  FPages = 1;
  return true;
}

TCanvas &TCairoPdfJob::Canvas() { return *FState->Canvas; }

bool TCairoPdfJob::NewPage() {
  if (!FState)
    return false;
  // Errors on a cairo context persist, so this status also reports any failed drawing since the
  // last check.
  cairo_show_page(FState->Cr);
  ++FPages;
  return cairo_status(FState->Cr) == CAIRO_STATUS_SUCCESS;
}

bool TCairoPdfJob::EndDoc() {
  if (!FState)
    return false;
  // The last page is shown here, so a finished document has PagesStarted pages.
  cairo_show_page(FState->Cr);
  cairo_surface_finish(FState->Surface);
  const bool drawn = cairo_status(FState->Cr) == CAIRO_STATUS_SUCCESS &&
                     cairo_surface_status(FState->Surface) == CAIRO_STATUS_SUCCESS;
  // Taken before the reset, whose destructor destroys the surface.
  std::string bytes = std::move(FState->Bytes);
  FState.reset();
  if (!drawn) {
    FError = "The PDF file \"" + FFileName + "\" could not be drawn.";
    return false;
  }
  try {
    WriteFileAtomic(FFileName, bytes);
  } catch (const std::exception &e) {
    FError = e.what();
    return false;
  }
  return true;
}

void TCairoPdfJob::Abort() {
  // The bytes are dropped and no file is written, so an existing file stays as it was.
  FState.reset();
  FAborted = true;
}
