// LIBRARY and MASTER: shape libraries and their masters. Changes flag the
// library modified; they are not recorded for undo.
#include "fileformat/binary/doc1x_stream.h"
#include "fileformat/binary/library_file.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/shapes/paint.h"
#include "platform/base/utf16.h"
#include "script/objmodel/objmodel_internal.h"
#include "script/objmodel/script_object_model.h"

namespace mv::objmodel {
namespace {

using Lib = CMVLibrary;
using M = CMVMasterObject;

// A copy of `shape` made for `master`; null when there is no shape or the
// copy cannot be read.
std::unique_ptr<CMVPaint> CopyFor(M& master, CMVPaint* shape) {
  return shape != nullptr ? shape->CopyIntoMaster(master) : nullptr;
}

void RegisterLibraryClass() {
  ClassBuilder c("LIBRARY");
  c.Watched<Lib>();
  c.Property("NAME", "s", On<Lib>([](Lib& l, Args, CBValue& r) { r.StoreText(l.GetFileName()); }),
             On<Lib>([](Lib& l, Args a, CBValue&) {
               const std::u16string name = ArgText(a, 0);
               if (!name.empty()) l.SetFileName(name);
             }));
  c.Property("FULLNAME", "s", On<Lib>([](Lib& l, Args, CBValue& r) {
               r.StoreText(l.GetPathName().empty() ? l.GetTitle() : l.GetPathName());
             }));
  c.Property("PATH", "s", On<Lib>([](Lib& l, Args, CBValue& r) {
               const std::u16string& path = l.GetPathName();
               const std::size_t slash = path.find_last_of(u"/\\");
               r.StoreText(slash == std::u16string::npos ? u"" : path.substr(0, slash + 1));
             }),
             On<Lib>([](Lib& l, Args a, CBValue&) {
               std::u16string folder = ArgText(a, 0);
               while (!folder.empty() && (folder.back() == u'\\' || folder.back() == u'/')) folder.pop_back();
               if (!folder.empty()) l.SetPathName(folder + u"/" + l.GetFileName());
             }));
  struct InfoTextMember {
    const char* name;
    CMVMasterDoc::InfoText which;
  };
  static const InfoTextMember kTexts[] = {{"TITLE", CMVMasterDoc::kTitle},     {"AUTHOR", CMVMasterDoc::kAuthor},
                                          {"SUBJ", CMVMasterDoc::kSubject},    {"COMPANY", CMVMasterDoc::kCompany},
                                          {"DESC", CMVMasterDoc::kDescription}};
  for (const InfoTextMember& t : kTexts) {
    const CMVMasterDoc::InfoText which = t.which;
    c.Property(t.name, "s", On<Lib>([which](Lib& l, Args, CBValue& r) { r.StoreText(l.GetInfoText(which)); }),
               On<Lib>([which](Lib& l, Args a, CBValue&) {
                 if (l.SetInfoText(which, ArgText(a, 0))) l.SetModified(true);
               }));
  }

  // A version below 200 writes the earlier generation of the format, with
  // every part of the library.
  auto save = [](Lib& l, std::u16string path, std::int32_t version) {
    RequireExternalFiles();
    if (path.empty()) path = l.GetPathName();
    if (path.empty()) return false;
    if (version < 200) {
      l.SetSaveFlags(CMVLibrary::kSaveEverything);
      if (!SaveEarlierLibraryFile(l, Utf16ToUtf8(path)).ok()) return false;
    } else if (!SaveLibraryFile(l, Utf16ToUtf8(path)).ok()) {
      return false;
    }
    l.SetModified(false);
    return true;
  };
  c.Method("SAVE", "B", "", On<Lib>([save](Lib& l, Args, CBValue& r) { r.StoreBoolean(save(l, u"", 200)); }));
  c.Method("SAVEAS", "B", "s,L=200,B", On<Lib>([save](Lib& l, Args a, CBValue& r) {
             r.StoreBoolean(save(l, ArgText(a, 0), ArgLong(a, 1)));
           }));
  c.Method("MASTERSNUM", "L", "", On<Lib>([](Lib& l, Args, CBValue& r) { r.StoreLong(l.GetMasterCount()); }));
  c.Method("ADDMASTER", "MASTER", "o", On<Lib>([](Lib& l, Args a, CBValue& r) {
             auto master = std::make_unique<M>(&l);
             std::unique_ptr<CMVPaint> copy = CopyFor(*master, ArgAs<CMVPaint>(a, 0, "SHAPE"));
             if (copy == nullptr) return StoreObject(r, nullptr);
             master->SetShape(std::move(copy));
             StoreObject(r, &l.AddMaster(std::move(master)));
           }));
  c.Method("MASTER", "MASTER", "L", On<Lib>([](Lib& l, Args a, CBValue& r) { StoreObject(r, l.GetMasterAt(ArgLong(a, 0) - 1)); }));
  c.Method("MASTERBYNAME", "MASTER", "s",
           On<Lib>([](Lib& l, Args a, CBValue& r) { StoreObject(r, l.FindMasterByName(ArgText(a, 0))); }));
  // Counted from 0, unlike the other searches.
  c.Method("FINDMASTER", "L", "o", On<Lib>([](Lib& l, Args a, CBValue& r) {
             r.StoreLong(l.IndexOfMaster(ArgAs<M>(a, 0, "MASTER")));
           }));
  c.Method("REMOVEMASTER", "L", "L", On<Lib>([](Lib& l, Args a, CBValue& r) {
             if (M* master = l.GetMasterAt(ArgLong(a, 0) - 1)) l.RemoveMaster(master);
             r.StoreLong(l.GetMasterCount());
           }));
  c.Method("REMOVEMASTERBYNAME", "L", "s", On<Lib>([](Lib& l, Args a, CBValue& r) {
             if (M* master = l.FindMasterByName(ArgText(a, 0))) l.RemoveMaster(master);
             r.StoreLong(l.GetMasterCount());
           }));
}

void FlagLibraryModified(M& m) {
  if (Lib* library = m.GetLibrary()) library->SetModified(true);
}

void RegisterMasterClass() {
  ClassBuilder c("MASTER");
  c.Watched<M>();
  c.Property("SHAPE", "SHAPE", On<M>([](M& m, Args, CBValue& r) { StoreObject(r, m.GetShape()); }));
  c.Property("NAME", "s", On<M>([](M& m, Args, CBValue& r) { r.StoreText(m.GetName()); }),
             On<M>([](M& m, Args a, CBValue&) {
               m.SetName(ArgText(a, 0));
               FlagLibraryModified(m);
             }));
  c.Property("PROMPT", "s", On<M>([](M& m, Args, CBValue& r) { r.StoreText(m.GetPrompt()); }),
             On<M>([](M& m, Args a, CBValue&) {
               m.SetPrompt(ArgText(a, 0));
               FlagLibraryModified(m);
             }));
  c.Method("EQUAL", "B", "o", On<M>([](M& m, Args a, CBValue& r) {
             M* other = ArgAs<M>(a, 0, "MASTER");
             bool copied = false;
             if (other != nullptr && other != &m) {
               if (std::unique_ptr<CMVPaint> copy = CopyFor(m, other->GetShape())) {
                 m.SetShape(std::move(copy));
                 FlagLibraryModified(m);
                 copied = true;
               }
             }
             r.StoreBoolean(copied);
           }));
  c.Method("SETICON", "N", "s", On<M>([](M& m, Args a, CBValue&) {
             const std::u16string path = ArgText(a, 0);
             if (path.empty()) return;
             RequireExternalFiles();
             ScriptApplication* app = GetScriptApplication();
             if (app != nullptr && app->LoadMasterIcon(m, path)) FlagLibraryModified(m);
           }));
  c.Method("SETSHAPE", "N", "o", On<M>([](M& m, Args a, CBValue&) {
             if (std::unique_ptr<CMVPaint> copy = CopyFor(m, ArgAs<CMVPaint>(a, 0, "SHAPE"))) {
               m.SetShape(std::move(copy));
               FlagLibraryModified(m);
             }
           }));
}

}  // namespace

void RegisterLibraryClasses() {
  RegisterLibraryClass();
  RegisterMasterClass();
}

}  // namespace mv::objmodel
