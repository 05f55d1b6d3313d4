// Record type numbers of the presentation document stream and of the
// drawing records inside it, as the published format gives them.
#pragma once

#include <cstdint>

namespace ppt {

enum RecordType : std::uint16_t {
  RT_Document = 1000,
  RT_DocumentAtom = 1001,
  RT_EndDocumentAtom = 1002,
  RT_Slide = 1006,
  RT_SlideAtom = 1007,
  RT_Notes = 1008,
  RT_NotesAtom = 1009,
  RT_Environment = 1010,
  RT_SlidePersistAtom = 1011,
  RT_MainMaster = 1016,
  RT_ExternalObjectList = 1033,
  RT_Drawing = 1036,
  RT_DrawingGroup = 1035,
  RT_ColorSchemeAtom = 2032,
  RT_TextHeaderAtom = 3999,
  RT_TextCharsAtom = 4000,
  RT_StyleTextPropAtom = 4001,
  RT_TextMasterStyleAtom = 4003,
  RT_TextRulerAtom = 4006,
  RT_TextBytesAtom = 4008,
  RT_OutlineTextRefAtom = 3998,
  RT_SoundCollection = 2020,
  RT_SoundCollectionAtom = 2021,
  RT_Sound = 2022,
  RT_CString = 4026,
  RT_ExternalHyperlinkAtom = 4051,
  RT_ExternalHyperlink = 4055,
  RT_FontCollection = 2005,
  RT_FontEntityAtom = 4023,
  RT_SlideNumberMetaCharAtom = 4056,
  RT_HeadersFooters = 4057,
  RT_HeadersFootersAtom = 4058,
  RT_TextInteractiveInfoAtom = 4063,
  RT_SlideListWithText = 4080,
  RT_InteractiveInfo = 4082,
  RT_InteractiveInfoAtom = 4083,
  RT_UserEditAtom = 4085,
  RT_DateTimeMetaCharAtom = 4087,
  RT_GenericDateMetaCharAtom = 4088,
  RT_FooterMetaCharAtom = 4090,
  RT_PlaceholderAtom = 3011,
  RT_PersistDirectoryAtom = 6002,
};

// Drawing records.
enum DrawingRecordType : std::uint16_t {
  msofbtDggContainer = 0xF000,
  msofbtBstoreContainer = 0xF001,
  msofbtDgContainer = 0xF002,
  msofbtSpgrContainer = 0xF003,
  msofbtSpContainer = 0xF004,
  msofbtSolverContainer = 0xF005,
  msofbtDgg = 0xF006,
  msofbtBSE = 0xF007,
  msofbtDg = 0xF008,
  msofbtSpgr = 0xF009,
  msofbtSp = 0xF00A,
  msofbtOPT = 0xF00B,
  msofbtClientTextbox = 0xF00D,
  msofbtChildAnchor = 0xF00F,
  msofbtClientAnchor = 0xF010,
  msofbtClientData = 0xF011,
  msofbtConnectorRule = 0xF012,
  msofbtBlipFirst = 0xF018,
};

}  // namespace ppt
