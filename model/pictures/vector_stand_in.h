// A vector picture standing in for an object whose picture is an enhanced
// metafile (an embedded object's cached picture, a metafile picture) or a
// vector rendering (a PICT picture): what writers that draw vector pictures
// export in the object's place.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

class CMVPaint;
class CMVResDataVF;
class CMVResourceTable;
class CMVVFPicture;

namespace mv {

// The metafile converted into a vector picture on `table`, framed like
// `framed` in its owner (size, pin, angle, flips) but not joining it, with
// no line, fill or shadow of its own. Null when the bytes give no picture.
std::unique_ptr<CMVVFPicture> MakeVectorStandIn(CMVPaint& framed, std::span<const std::uint8_t> emf,
                                                CMVResourceTable& table);
// The same over a copy of a vector rendering; null when it holds nothing.
std::unique_ptr<CMVVFPicture> MakeVectorStandIn(CMVPaint& framed, const CMVResDataVF& rendering,
                                                CMVResourceTable& table);
// The stand-in for an embedded object, a metafile picture or a PICT
// picture; null for any other object and for one that gives no picture.
std::unique_ptr<CMVVFPicture> MakeVectorStandIn(CMVPaint& object, CMVResourceTable& table);

}  // namespace mv
