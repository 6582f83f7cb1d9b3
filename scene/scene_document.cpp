/*
 * Scene documents: the loader checks the text and gives the values, and
 * the layout where each value's text lies (document_layout.cpp). Writing
 * the file back is then a list of replacements of those bytes, plus
 * insertions for keys the file left out (document_edits.cpp), plus whole
 * [[source]] tables moved, dropped or appended.
 */
#include "scene_document.h"

#include <cstring>

#include "document_edits.h"
#include "document_layout.h"
#include "scene_messages.h"
#include "scene_read.h"
#include "scene_text_file.h"
#include "source_values.h"

namespace {

// The size test comes first because the subtraction would wrap round for a text shorter than end.
bool ends_with(const std::string &text, const std::string &end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Decides whether the text can be edited where it stands or must be put together again table by
// table. Swapping two sources gives origins 1, 0 and fails at the first. A changed shape fails
// too, because that source's table is written anew.
bool same_order(const SCENE_DOCUMENT *document) {
  if (document->sources.size() != document->loaded.size()) return false;
  for (size_t i = 0; i < document->sources.size(); i++)
    if (document->sources[i].origin != static_cast<int32_t>(i) ||
        document->sources[i].shape != document->loaded[i].shape)
      return false;
  return true;
}

}  // namespace

int32_t scene_document_load_fault(SCENE_DOCUMENT *document, const char *name, const char *text, size_t size,
                                  SCENE_FAULT *fault) {
  if (!name) name = "<scene>";
  // Returns -1 so that a refusal is one return statement; the zeros stand where a fault in the
  // text would have its place.
  const auto failed = [&](const std::string &what) {
    if (fault) *fault = SCENE_FAULT{name, 0, 0, 0, what, ""};
    return -1;
  };
  if (!text && size > 0) return failed("no scene given");
  try {
    SCENE_READ scene;
    // Reading and layout work on locals, so a text that is refused returns before any field of the
    // document is written.
    if (scene_read_fault(name, text, size, &scene, fault) != 0) return -1;
    std::string whole(text ? text : "", size);
    // The layout's spans are byte offsets, so they must be taken from the same bytes that are kept
    // as document->text.
    std::shared_ptr<SCENE_LAYOUT> layout = read_layout(scene.table, whole);
    // The layout keeps the settings as loaded, while the document's own may be changed;
    // edited_text hands both to settings_edits.
    layout->width = scene.width;
    layout->height = scene.height;
    layout->duration = scene.duration;
    layout->fps = scene.fps;
    document->layout = std::move(layout);
    document->name = name;
    document->text = std::move(whole);
    document->width = scene.width;
    document->height = scene.height;
    document->duration = scene.duration;
    document->fps = scene.fps;
    // The copy must come before the move on the next line, which empties scene.sources. Edits are
    // later found by comparing the two.
    document->loaded = scene.sources;
    document->sources = std::move(scene.sources);
    return 0;
  } catch (const std::bad_alloc &) {
    return failed("out of memory");
  }
}

int32_t scene_document_load(SCENE_DOCUMENT *document, const char *name, const char *text, size_t size,
                            SCENE_ERROR *error) {
  SCENE_FAULT fault;
  if (scene_document_load_fault(document, name, text, size, &fault) == 0) return 0;
  scene_fault_report(error, fault);
  return -1;
}

int32_t scene_document_load_fd(SCENE_DOCUMENT *document, int fd, const char *name, SCENE_ERROR *error) {
  std::string text;
  const std::string why = scene_read_text(fd, &text);
  if (why.empty()) return scene_document_load(document, name, text.data(), text.size(), error);
  scene_report(error, name ? name : "<scene>", 0, 0, why);
  return -1;
}

bool scene_document_can_restructure(const SCENE_DOCUMENT *document) {
  // A document with nothing loaded has no inline array to respect, so it may be restructured.
  return !document->layout || !document->layout->inline_array;
}

/* The edited text, unchecked. */
static std::string edited_text(const SCENE_DOCUMENT *document, std::string *text) {
  // Needs a layout, which scene_document_text checks for. All offsets refer to this loaded text,
  // so edits are gathered first and applied together: applying one alone would shift the places of
  // those after it.
  const std::string &old = document->text;
  const SCENE_LAYOUT &layout = *document->layout;
  if (same_order(document)) {
    std::vector<EDIT> edits = settings_edits(document, layout);
    for (size_t i = 0; i < document->sources.size(); i++)
      for (EDIT &edit : source_edits(old, layout, document->loaded[i], document->sources[i]))
        edits.push_back(std::move(edit));
    *text = apply(old, 0, old.size(), edits);
    return "";
  }
  if (layout.inline_array)
    return "the file lists its sources as an inline array (source = [...]): sources can be changed there, but not "
           "added, removed or reordered";
  /* The text before the first source, then each source's table in the
   * new order: the file's own with its edits, or a new one. */
  std::vector<EDIT> top = settings_edits(document, layout);
  // The empty array has to go before any [[source]] table is written, as TOML does not let one
  // follow it.
  if (layout.empty_array) top.push_back(empty_array_removed(old, layout));
  // With no [[source]] in the file, first_block is the end, so the whole text is kept here.
  std::string out = apply(old, 0, layout.first_block, top);
  for (const SCENE_SOURCE &source : document->sources) {
    // A negative origin marks a source the file never had; testing it first keeps the index valid.
    // A source whose shape changed is not kept either: its old table is left out, since only the
    // blocks of kept sources are copied.
    const bool kept = source.origin >= 0 && source.shape == document->loaded[static_cast<size_t>(source.origin)].shape;
    // A file's last table may lack a final line ending; moved up, its last line would otherwise
    // run into the next table's header.
    if (!out.empty() && !ends_with(out, layout.eol)) out += layout.eol;
    if (kept) {
      const SOURCE_LAYOUT &where = layout.sources[static_cast<size_t>(source.origin)];
      // Only this table's bytes are copied, with the comments and blank lines inside its block,
      // though the edits' offsets count from the start of the whole text.
      out += apply(old, where.block_begin, where.block_end,
                   source_edits(old, layout, document->loaded[static_cast<size_t>(source.origin)], source));
    } else {
      // Puts one blank line before a new table: a text ending in one line ending gets a second,
      // one already ending in two gets none.
      if (!out.empty() && !ends_with(out, layout.eol + layout.eol)) out += layout.eol;
      out += source_new_table(source, layout.eol) + motions_text(source, layout.eol);
    }
  }
  *text = out;
  return "";
}

// Loads the new text into a second document and compares values, not bytes, so a misplaced edit
// shows up as a load error or a difference.
std::string scene_document_check(const SCENE_DOCUMENT *document, const std::string &text) {
  SCENE_DOCUMENT again;
  SCENE_ERROR error;
  if (scene_document_load(&again, document->name.c_str(), text.data(), text.size(), &error) != 0)
    return std::string("the edited text would not load, so it was not written: ") + error.message;
  std::string differs;
  if (again.width != document->width || again.height != document->height)
    differs = "the picture's size";
  else if (again.duration != document->duration || again.fps != document->fps)
    differs = "the duration or fps";
  else if (again.sources.size() != document->sources.size())
    differs = "the number of sources";
  // Stops at the first difference. An unequal number of sources has already set differs, so the
  // loop is then skipped and i stays in range for both vectors. Index 0 is reported as "source 1".
  for (size_t i = 0; differs.empty() && i < again.sources.size(); i++)
    if (!scene_source_equal(again.sources[i], document->sources[i])) differs = "source " + std::to_string(i + 1);
  if (differs.empty()) return "";
  return "the edited text would load with other values than the edits (" + differs +
         "), so it was not written; this is a fault of gradient's, please report it with the file";
}

std::string scene_document_text(const SCENE_DOCUMENT *document, std::string *text) {
  if (!document->layout) return "no scene has been loaded";
  std::string out;
  std::string why = edited_text(document, &out);
  if (why.empty()) why = scene_document_check(document, out);
  // The caller's text is replaced only when both the writing and the check gave no reason against
  // it.
  if (why.empty()) *text = std::move(out);
  return why;
}

int32_t scene_document_list(const SCENE_DOCUMENT *document, GRADIENT_LIST *list) {
  // A still scene needs no values worked out for a time, so its sources go to the list without a
  // copy.
  if (document->duration == 0.0) return scene_sources_list(document->sources, list);
  try {
    std::vector<SCENE_SOURCE> first = document->sources;
    // Each source is both input and output, which overwrites its values with those at time 0;
    // hence the copy, which leaves the document's own values alone.
    for (SCENE_SOURCE &source : first) scene_source_values_at(source, 0.0, document->duration, &source);
    return scene_sources_list(first, list);
  } catch (const std::bad_alloc &) {
    gradient_list_init(list);
    return -1;
  }
}
