// What a drop on the drawing view makes: picture files become pictures,
// text a text box fitted to it, at the drop point in the shown page or
// group, in one undo step, selected. Kept apart from the drop target, whose drag-data
// header names a type the shape headers name too.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/geometry.h"

class CMavelView;
class CMVPaint;
class CMVPlaceObject;
class CMVText;

namespace mv::drops {

// The objects the drop would make, for the view's container (the shown page
// or group) but not yet in it: a picture per picture file (files that are no
// picture are passed over), else, without files, a text box fitted to the
// text; each centred on the page point. Empty when nothing could be made.
std::vector<std::unique_ptr<CMVPaint>> MakeDropped(CMavelView& view, const std::vector<std::u16string>& files,
                                                   const std::u16string& text, const MVDPoint& point);
// A text box for the view's container at the page point, its text given by
// `fill` (false, or no text, makes nothing), fitted to the text and centred
// on the point; not yet in the container.
std::unique_ptr<CMVPaint> MakeTextBox(CMavelView& view, const MVDPoint& point,
                                      const std::function<bool(CMVText&)>& fill);
// A text box of rich text (RTF bytes); null when they cannot be read.
std::unique_ptr<CMVPaint> MakeDroppedRichText(CMavelView& view, std::span<const std::uint8_t> rtf,
                                              const MVDPoint& point);
// A picture of encoded image bytes of a format the raster library names
// ("DIB", "BMP", "TIFF"), a pixel to a screen pixel at the view's zoom,
// centred on the point; null when they cannot be decoded.
std::unique_ptr<CMVPaint> MakeDroppedImage(CMavelView& view, std::span<const std::uint8_t> bytes,
                                           const std::string& format, const MVDPoint& point);
// Puts made objects in the view's container moved by `offset` (page axes),
// in one undo step, selected; the objects added.
std::vector<CMVPlaceObject*> InsertMade(CMavelView& view, std::vector<std::unique_ptr<CMVPaint>> objects,
                                        const MVDPoint& offset);
// Both: what a drop at the point inserts.
std::vector<CMVPlaceObject*> InsertDropped(CMavelView& view, const std::vector<std::u16string>& files,
                                           const std::u16string& text, const MVDPoint& point);

}  // namespace mv::drops

namespace mv {
// The file names of a CF_HDROP block (a 20-byte header whose first field is
// the offset of the names, then zero-terminated names, wide when the
// fifth field is set, ended by an empty name); empty for a damaged block.
std::vector<std::u16string> DropFileNames(std::span<const std::uint8_t> block);
}  // namespace mv

// Every view made afterwards accepts drops of files and text (the program
// calls it once at start); declared here, apart from the drop target's
// drag-data header.
void RegisterViewDropTarget();
