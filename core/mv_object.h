// CMVObject: the polymorphic root of the document model, with the safe casts
// every model class answers and the type codes of the object factory.
#pragma once

#include "platform/base/result.h"

class CMVSIOwner;
class CMVCommonObj;
class CMVPaint;
class CMVShape;
class CMVIdObj;
class CMVTransformer;
class CMVPlaceObject;
class CMVServiceObj;
class CMVText;
class CMVGroup;
class CMVPage;
class CMVDrawPaint;
class CMVArrowDrawPaint;
class CMVDocument;
class CMVConnector;
class CMVSmartConnector;
class CMVMasterGroup;
class CMVOlePaint;
class CMVLineSegment;
class CMVLayer;

namespace mv {
class ObjectStream;
}

class CMVObject {
 public:
  CMVObject() = default;
  CMVObject(const CMVObject&) = default;
  CMVObject& operator=(const CMVObject&) = default;
  virtual ~CMVObject() = default;

  virtual void Init() {}
  virtual void Release(int) {}
  virtual CMVObject* AsObject() { return this; }

  virtual CMVSIOwner* AsSIOwner() { return nullptr; }
  virtual CMVCommonObj* AsCommonObj() { return nullptr; }
  virtual CMVPaint* AsPaint() { return nullptr; }
  virtual CMVShape* AsShape() { return nullptr; }
  virtual CMVIdObj* AsIdObj() { return nullptr; }
  virtual CMVTransformer* AsTransformer() { return nullptr; }
  virtual CMVPlaceObject* AsPlaceObject() { return nullptr; }
  virtual CMVServiceObj* AsServiceObj() { return nullptr; }
  virtual CMVText* AsText() { return nullptr; }
  virtual CMVGroup* AsGroup() { return nullptr; }
  virtual CMVPage* AsPage() { return nullptr; }
  virtual CMVDrawPaint* AsDrawPaint() { return nullptr; }
  virtual CMVArrowDrawPaint* AsArrowDrawPaint() { return nullptr; }
  virtual CMVDocument* AsDocument() { return nullptr; }
  virtual CMVConnector* AsConnector() { return nullptr; }
  virtual CMVSmartConnector* AsSmartConnector() { return nullptr; }
  virtual CMVMasterGroup* AsMasterGroup() { return nullptr; }
  virtual CMVOlePaint* AsOlePaint() { return nullptr; }
  virtual CMVLineSegment* AsLineSegment() { return nullptr; }
  virtual CMVLayer* AsLayer() { return nullptr; }

  // True for the class's own type code and the codes of its bases.
  virtual bool IsKindOf(int typeCode) const { return typeCode == 0; }
  // Reads or writes the object's stored form; reading fails on bad bytes.
  virtual mv::Status Serialize(mv::ObjectStream& ar) = 0;
  virtual int GetTypeCode() const { return 0; }
};
