// Vector pictures made from drawn shapes.
#pragma once

#include <memory>

class CMVPaint;
class CMVPlaceObject;
class CMVVFPicture;

// A new VF picture in the shape's parent showing what the shape looks
// like, framed by `placement` (the picture's place) or by the shape itself
// when null. Its resource is named "From CMVPaint" and carries its own index
// as source index. Null without a document table or when nothing could be
// recorded. Replacing the shape is the caller's business.
std::unique_ptr<CMVVFPicture> CreateVFPictureFromShape(CMVPaint& shape, CMVPlaceObject* placement);
// The same, framed by the upright box that encloses the shape in its parent
// (a turned shape gives an unturned picture). A group's members are all
// recorded, its raster, metafile and PICT pictures included (as they look);
// CreateVectorPictureFromGroup keeps those as pictures of their own.
std::unique_ptr<CMVVFPicture> CreateVectorPictureFromShape(CMVPaint& shape);
// A group as a new group in its parent, framed like the upright box of
// CreateVectorPictureFromShape, holding copies of the pictures found among
// the members (groups entered; VF pictures excepted), each where its
// original was, and on top the VF picture of the whole group; the bare VF
// picture when the group holds no such picture. Null as for
// CreateVectorPictureFromShape.
std::unique_ptr<CMVPaint> CreateVectorPictureFromGroup(CMVPaint& group);
