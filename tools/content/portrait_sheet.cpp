/*
 * Builds a contact sheet of the portraits and writes it as one PNG. The ids are first grouped into
 * rows by the name before the comma, which fixes the height of the sheet. Each portrait is then
 * painted at full size on its own canvas, shrunk into its cell and labelled with the two halves of
 * its name. The finished pixels go through the encoder to the file, and a failed write throws.
 */
#include "portrait_sheet.h"

#include <fstream>
#include <stdexcept>

#include "canvas.h"
#include "figures.h"
#include "png_writer.h"

namespace novel::content {
namespace {

// The part of a portrait that shows the face and shoulders, and the size it takes on
// the sheet (half of it).
constexpr int kCropX = 60, kCropY = 20, kCropW = 360, kCropH = 480;
constexpr int kCellW = kCropW / 2, kCellH = kCropH / 2, kLabelH = 44, kGap = 12, kColumns = 6;

// Copies the face of `portrait` onto the sheet at (x, y), each sheet pixel the mean of
// two by two portrait pixels.
void placeFace(Canvas& sheet, const Canvas& portrait, int x, int y)
{
    // Reads columns 60 to 419 and rows 20 to 499, so the portrait canvas must be at least 420 by
    // 500 pixels; nothing here checks it.
    const auto& px = portrait.rgba();
    for (int sy = 0; sy < kCellH; ++sy)
        for (int sx = 0; sx < kCellW; ++sx) {
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const std::size_t at = (static_cast<std::size_t>(kCropY + sy * 2 + dy) * portrait.width() +
                                            static_cast<std::size_t>(kCropX + sx * 2 + dx)) *
                        4;
                    for (int k = 0; k < 4; ++k)
                        sum[k] += px[at + static_cast<std::size_t>(k)];
                }
            // Four bytes sum to at most 1020, and 1020 / 4 is 255, so the casts cannot overflow.
            const Colour c {static_cast<std::uint8_t>(sum[0] / 4), static_cast<std::uint8_t>(sum[1] / 4),
                            static_cast<std::uint8_t>(sum[2] / 4), static_cast<std::uint8_t>(sum[3] / 4)};
            // Skipping fully transparent pixels leaves the cell's backdrop as it is.
            if (c.a > 0)
                sheet.rect(x + sx, y + sy, 1, 1, c);
        }
}

} // namespace

void writePortraitSheet(const std::filesystem::path& file)
{
    const std::vector<int> ids = portraitIds();
    // One row a person with six expressions; the one-picture outfits share the last rows.
    std::vector<std::vector<int>> rows;
    std::vector<int> singles;
    for (std::size_t i = 0; i < ids.size();) {
        const std::string who = portraitName(ids[i])->substr(0, portraitName(ids[i])->find(','));
        std::size_t j = i;
        // Counts neighbours only, so one person's ids must stand together in the list. The added
        // comma keeps a name from matching a longer one that begins the same way.
        while (j < ids.size() && portraitName(ids[j])->starts_with(who + ","))
            ++j;
        if (j - i == 6)
            rows.emplace_back(ids.begin() + static_cast<long>(i), ids.begin() + static_cast<long>(j));
        else
            singles.insert(singles.end(), ids.begin() + static_cast<long>(i), ids.begin() + static_cast<long>(j));
        i = j;
    }
    // Cuts the leftovers into rows of up to six: eight of them give a row of six and a row of two.
    for (std::size_t i = 0; i < singles.size(); i += kColumns)
        rows.emplace_back(singles.begin() + static_cast<long>(i),
                          singles.begin() + static_cast<long>(std::min(singles.size(), i + kColumns)));

    // Six cells of 180 with gaps of 12 make 1164 pixels across; each row takes 240 + 44 + 12 = 296
    // down.
    const int width = kGap + kColumns * (kCellW + kGap);
    const int height = kGap + static_cast<int>(rows.size()) * (kCellH + kLabelH + kGap);
    Canvas sheet(width, height, {70, 72, 88, 255});
    FontSet fonts(contentFontPath());
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t k = 0; k < rows[r].size(); ++k) {
            const int x = kGap + static_cast<int>(k) * (kCellW + kGap);
            const int y = kGap + static_cast<int>(r) * (kCellH + kLabelH + kGap);
            sheet.rect(x, y, kCellW, kCellH, {120, 124, 140, 255});
            Canvas portrait(kPortraitWidth, kPortraitHeight);
            paintPortrait(portrait, rows[r][k]);
            placeFace(sheet, portrait, x, y);
            // Who on the first line, the expression under it.
            const std::string name = *portraitName(rows[r][k]);
            const auto comma = name.find(", ");
            const std::string who = name.substr(0, comma), mood = name.substr(comma + 2);
            sheet.text(fonts, who, who.size() > 20 ? 12 : 15, x + kCellW / 2, y + kCellH + 4, {240, 240, 245},
                       Align::Centre);
            sheet.text(fonts, mood, 13, x + kCellW / 2, y + kCellH + 23, {200, 205, 215}, Align::Centre);
        }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const std::string png = encodePng(sheet.width(), sheet.height(), 4, sheet.rgba());
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    // One check covers both a file that did not open and a write that failed, since either leaves
    // the stream in a failed state.
    if (!out)
        throw std::runtime_error(file.string() + ": could not be written");
}

} // namespace novel::content
