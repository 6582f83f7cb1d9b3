/*
 * Frame names checked before drawing. Two different names can reach one
 * file only through a symbolic link: the name itself, or a folder after
 * the number (pattern "out/%d/frame.png" with out/1 leading to out/0).
 * So the first pass keeps the identity of each linked name only, and a
 * second pass, run only when there were any, looks each plain name up
 * among them.
 */
#include "frame_targets.h"

#include <map>
#include <tuple>

#include "command_line.h"
#include "replace_file.h"

namespace {

/* Which file a name reaches: a file that is there by its device and inode;
 * one still to be made by its folder's and its own name. */
struct FILE_ID {
  dev_t device = 0;
  ino_t inode = 0;
  std::string name; /* for a file still to be made */
  bool operator<(const FILE_ID &other) const {
    return std::tie(device, inode, name) < std::tie(other.device, other.inode, other.name);
  }
};

FILE_ID identity_of(const std::string &target) {
  struct stat info;
  if (stat(target.c_str(), &info) == 0) return {info.st_dev, info.st_ino, ""};
  if (stat(folder_name_of(target).c_str(), &info) == 0) return {info.st_dev, info.st_ino, file_name_of(target)};
  return {0, 0, target}; /* no folder: writing it will fail and say so */
}

/* Whether a folder of name after the frame's number is a symbolic link. */
bool folder_linked(const FRAME_NAMES &names, const std::string &name) {
  const size_t number_ends = name.size() - names.after.size();
  for (size_t slash = name.find('/', number_ends); slash != std::string::npos; slash = name.find('/', slash + 1)) {
    struct stat info;
    if (lstat(name.substr(0, slash).c_str(), &info) == 0 && S_ISLNK(info.st_mode)) return true;
  }
  return false;
}

}  // namespace

FRAME_TARGETS_FAULT frame_targets_check(const FRAME_NAMES &names, int32_t first, int32_t last, const struct stat *scene,
                                        PROGRESS_LINE *progress, std::string *name, std::string *why) {
  std::map<FILE_ID, int32_t> linked;
  for (int32_t n = first; n <= last; n++) {
    *name = frame_name(names, n);
    std::string target;
    *why = replacement_target(name->c_str(), &target);
    if (!why->empty()) return FRAME_TARGETS_UNWRITABLE;
    struct stat info;
    if (scene && stat(target.c_str(), &info) == 0 && info.st_dev == scene->st_dev && info.st_ino == scene->st_ino) {
      *why = printable_name(*name) + " is the scene file itself; expected another file for the picture";
      return FRAME_TARGETS_REFUSED;
    }
    if (target != *name || folder_linked(names, *name)) {
      const auto [place, added] = linked.emplace(identity_of(target), n);
      if (!added) {
        *why = printable_name(*name) + " and " + printable_name(frame_name(names, place->second)) +
               " are one file; expected a file of its own for each frame";
        return FRAME_TARGETS_REFUSED;
      }
    }
    if (progress) progress_update(progress, n - first + 1, static_cast<int64_t>(last) - first + 1);
  }
  if (linked.empty()) return FRAME_TARGETS_FINE;
  for (int32_t n = first; n <= last; n++) {
    *name = frame_name(names, n);
    const auto place = linked.find(identity_of(*name));
    if (place != linked.end() && place->second != n) {
      *why = printable_name(frame_name(names, place->second)) + " and " + printable_name(*name) +
             " are one file; expected a file of its own for each frame";
      return FRAME_TARGETS_REFUSED;
    }
  }
  return FRAME_TARGETS_FINE;
}
