// The script context of the objects that carry Basic script (application,
// document, page, painted objects): CMVScriptLevel owns the object's program,
// links it to the program of the enclosing level so that names resolve
// outward, and offers compile, run, stop and reset. CEventSender is the small
// listener-owning base the same objects derive from.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/script_engine.h"

class CMVSIOwner;

class CMVScriptLevel {
 public:
  // Levels, innermost last.
  static constexpr std::int32_t kApplication = 1;
  static constexpr std::int32_t kDocument = 2;
  static constexpr std::int32_t kPage = 3;
  static constexpr std::int32_t kPaintedObject = 4;

  // The number of names RegisterNames of the base publishes.
  static constexpr int kPredefinedConstantCount = 123;

  explicit CMVScriptLevel(std::int32_t level) : m_level(level) {}
  CMVScriptLevel(const CMVScriptLevel&) = delete;
  CMVScriptLevel& operator=(const CMVScriptLevel&) = delete;
  // Tells the handler below first: windows bound to the level let it go.
  virtual ~CMVScriptLevel();
  // Called with every level as it is destroyed (pages and shapes go with
  // their documents and edits); the program's script editors install it.
  using DestroyedHandler = void (*)(CMVScriptLevel& level);
  static void SetDestroyedHandler(DestroyedHandler handler);
  // The application's level, which the other levels hand their
  // notifications to; null while there is none. The level unregisters
  // itself when it goes only when it is still the registered one.
  static void SetApplicationLevel(CMVScriptLevel* level);
  static CMVScriptLevel* GetApplicationLevel();

  // Records `outer` (not owned; it must outlive this level's use of it),
  // creates the program with tables of these sizes, then RegisterNames.
  // False, and no program, when the engine cannot make one; false, keeping
  // the program, while the level's program runs.
  bool CreateProgram(mv::IScriptProgram* outer, std::uint16_t functionTableSize, std::uint16_t symbolTableSize);
  // Nothing while the program runs.
  void DeleteProgram();
  // Copies another level's source and includes (not compiled) and its level
  // number; used when objects are duplicated.
  void CopyFrom(const CMVScriptLevel& other);
  // At least two compiled instructions, or source text.
  bool HasCode() const;

  // Publishes `object` under `name`: as an object of the script class
  // `className`, or a plain object when it is empty. True when registered,
  // and also when the name is already known (nothing is registered then).
  bool DefineObjectVariable(std::string_view name, void* object, std::string_view className, bool asConstant);
  // Publishes `object` as a variable of this level's own, hiding an outer
  // level's of that name.
  bool DefineOwnObjectVariable(std::string_view name, void* object, std::string_view className);
  // True when registered; false for engine words and names already visible.
  bool DefineByteConstant(std::string_view name, std::uint8_t value, bool asConstant);
  bool DefineIntegerConstant(std::string_view name, std::int16_t value, bool asConstant);
  bool DefineLongConstant(std::string_view name, std::int32_t value, bool asConstant);

  mv::IScriptProgram* GetProgram() const { return m_state ? m_state->program.get() : nullptr; }
  // The program whose names this level's program sees next: the one given
  // at creation. Pages and painted objects answer from their containers at
  // each call, so that a moved object or a closed document never leaves a
  // program pointing at a program that went away.
  virtual mv::IScriptProgram* GetOuterProgram() const { return m_state ? m_state->outer : nullptr; }
  // The program that runs this object's procedures: its own when it has one,
  // else the enclosing level's.
  mv::IScriptProgram* GetScriptContext() const {
    mv::IScriptProgram* program = GetProgram();
    return program ? program : GetOuterProgram();
  }
  std::int32_t GetLevel() const { return m_level; }

  // The level's script text: its program's, or, while it has none (no
  // engine, or not needed yet), the text kept for the program to come. A
  // program made later starts with the kept text.
  std::u16string GetScriptSource() const;
  void SetScriptSource(std::u16string text);

  // Runs the main code when the program is compiled and not running; returns
  // the engine's result, 1 without running when it is running, else 0.
  virtual int Run();
  // Clears the running flag and closes the files of Basic statements.
  virtual void Stop();
  // 0 compiled, 1 errors, 2 parse failure, 3 no source; 0 without a program.
  // Each error reaches `onError` once.
  virtual int Compile(const mv::ScriptErrorCallback& onError);
  // Under the script mutex: stops a running program, compiles, and runs when
  // that compiled or found no source. True when it ran; false without a
  // program, on compile errors, or when scripts may not run here.
  virtual bool CompileAndRun(const mv::ScriptErrorCallback& onError);
  // A run of the program is in progress.
  virtual bool IsRunning() const;
  // Stops and clears the compiled flag, so the next run compiles again.
  virtual void StopAndInvalidate();
  // Stops and empties the program (source, instructions, tables); false
  // without a program.
  virtual bool Clear();
  // Re-creates the tables and registers the names again, unless running.
  virtual void Reset(std::uint16_t functionTableSize, std::uint16_t symbolTableSize);
  // The caption of the script for messages; each level builds its own.
  virtual std::u16string GetCaption() const { return {}; }
  // A notification of the level's object: the application's level ignores
  // it, every other level hands it to the application's level as it comes.
  virtual void Notify(std::int32_t code);
  // Finds a file a script names: in `folder` when given, then in the current
  // working directory. `path` gets the path found.
  virtual bool ResolvePath(std::u16string_view fileName, std::u16string& path, const std::u16string* folder,
                           bool acceptFolders) const;
  // Publishes the predefined constants (Tristate*, mvb*, mvdb*).
  virtual void RegisterNames();

 protected:
  // ResolvePath of the levels inside a document (its pages and painted
  // objects): through the document's own level when it has one, else in
  // the document's folders; for an object of no document, as any level.
  bool ResolveThroughDocument(CMVSIOwner* document, std::u16string_view fileName, std::u16string& path,
                              const std::u16string* folder, bool acceptFolders) const;
  // Whether this level's scripts may run at all: documents from elsewhere
  // and an application with autorun off refuse. Run and CompileAndRun ask it
  // before touching the program.
  virtual bool ScriptsAllowed() const { return true; }

 private:
  bool DefineInteger(std::string_view name, int type, std::int32_t value, bool asConstant);

  struct State {
    std::unique_ptr<mv::IScriptProgram> program;  // may be null
    mv::IScriptProgram* outer = nullptr;          // the enclosing level's program, not owned
    std::u16string source;                        // the text while there is no program
  };
  State& EditState();

  // Null until a program or a script text comes: nearly every painted
  // object has neither, and the three members took 24 bytes of each.
  std::unique_ptr<State> m_state;
  std::int32_t m_level;  // kApplication .. kPaintedObject
};

// Finds a file that a script of a document names: an absolute path when it
// exists; a relative one in `folder` when given, then in the folder of the
// document at `documentPath` (none for a document never saved), then in the
// working directory. A relative name that climbs out of the folder it is
// looked up in (through "..") is refused: a document's script reaches its
// own folder and what lies below it, or names a place in full.
bool ResolveDocumentScriptPath(std::u16string_view documentPath, std::u16string_view fileName, std::u16string& path,
                               const std::u16string* folder, bool acceptFolders);

// A listener owned by an event source; deleted through its destructor.
class CMVEventListener {
 public:
  virtual ~CMVEventListener() = default;
};

// Singly linked list of owned listeners, newest at the head.
class CMVEventListenerList {
 public:
  CMVEventListenerList() = default;
  CMVEventListenerList(const CMVEventListenerList&) = delete;
  CMVEventListenerList& operator=(const CMVEventListenerList&) = delete;
  // Deletes every node and its listener, from the head on.
  ~CMVEventListenerList();

  void Add(std::unique_ptr<CMVEventListener> listener);
  bool IsEmpty() const { return m_head == nullptr; }
  int Count() const;

 private:
  struct Node {
    std::unique_ptr<CMVEventListener> listener;
    std::unique_ptr<Node> next;
  };
  std::unique_ptr<Node> m_head;
};

class CEventSender {
 public:
  CEventSender() = default;
  CEventSender(const CEventSender&) = delete;
  CEventSender& operator=(const CEventSender&) = delete;
  virtual ~CEventSender() = default;

  // The event notification; nothing listens to it yet, so the base ignores it.
  virtual void OnEvent(std::int32_t) {}

  CMVEventListenerList& Listeners() { return m_listeners; }

 private:
  CMVEventListenerList m_listeners;
};
