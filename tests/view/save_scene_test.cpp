/*
 * Saving from the editor: never over a save made elsewhere since the file
 * was read, never over a file the user may not write nor into another's
 * hands; in place where the folder takes no new file; and a box that
 * keeps every byte of a long value.
 */
#include "save_scene.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "case_name.h"
#include "source_box.h"

namespace {

const char kScene[] = "# a light\n[[source]]\nshape = \"point\"\nx = 1\ny = 2\ncolor = [3, 4, 5]\nradius = 6\n";

std::string contents(const std::string &path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void write_file(const std::string &path, const std::string &text) { std::ofstream(path) << text; }

/* A fresh folder for one test. */
std::string fresh_folder() {
  std::string folder = ::testing::TempDir() + "save-XXXXXX";
  if (!mkdtemp(&folder[0])) return "";
  return folder;
}

/* The scene at path, loaded, with its point moved to x = 10. */
SCENE_DOCUMENT moved_point(const std::string &path) {
  SCENE_DOCUMENT document;
  const std::string text = contents(path);
  EXPECT_EQ(0, scene_document_load(&document, path.c_str(), text.data(), text.size(), nullptr));
  document.sources[0].x = 10;
  return document;
}

const std::string kMoved = std::string(kScene).replace(std::string(kScene).find("x = 1"), 5, "x = 10");

TEST(SaveScene, WritesOnlyTheEditAndKeepsTheOldTextForTheNextSave) {
  const std::string folder = fresh_folder(), path = folder + "/a.toml";
  write_file(path, kScene);
  const SCENE_DOCUMENT document = moved_point(path);
  const SAVE_RESULT result = save_scene(path.c_str(), &document, file_stamp(path.c_str()));
  EXPECT_EQ("", result.error);
  EXPECT_EQ("", result.note);
  EXPECT_FALSE(result.changed_on_disk);
  EXPECT_EQ(kMoved, contents(path));
}

TEST(SaveScene, NeverOverASaveMadeElsewhereSinceTheFileWasRead) {
  const std::string folder = fresh_folder(), path = folder + "/a.toml";
  write_file(path, kScene);
  const FILE_STAMP read = file_stamp(path.c_str());
  const SCENE_DOCUMENT document = moved_point(path);
  write_file(path, "# someone else's\n");
  const SAVE_RESULT result = save_scene(path.c_str(), &document, read);
  EXPECT_TRUE(result.changed_on_disk);
  EXPECT_EQ("", result.error);
  EXPECT_EQ("# someone else's\n", contents(path));
  struct stat info;
  EXPECT_EQ(0, stat(path.c_str(), &info));
  /* Asked and answered: the stamp seen now lets the save through. */
  EXPECT_EQ("", save_scene(path.c_str(), &document, file_stamp(path.c_str())).error);
  EXPECT_EQ(kMoved, contents(path));
}

TEST(SaveScene, SaysThatOtherHardLinksKeepTheOldText) {
  const std::string folder = fresh_folder(), path = folder + "/a.toml";
  write_file(path, kScene);
  ASSERT_EQ(0, link(path.c_str(), (folder + "/b.toml").c_str()));
  const SCENE_DOCUMENT document = moved_point(path);
  const SAVE_RESULT result = save_scene(path.c_str(), &document, file_stamp(path.c_str()));
  EXPECT_EQ("", result.error);
  EXPECT_EQ("saved; its other hard links (1) keep the old text", result.note);
  EXPECT_EQ(kScene, contents(folder + "/b.toml"));
}

/* What an ordinary user's save gives, in a child made that user (the
 * tests run as root in CI, where no permission holds). */
struct Outcome {
  std::string error, note;
};

Outcome save_as_user(const std::string &path, uid_t user) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {"no pipe", ""};
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_fds[0]);
    if (geteuid() == 0 && (setgid(user) != 0 || setuid(user) != 0)) _exit(2);
    const SCENE_DOCUMENT document = moved_point(path);
    const SAVE_RESULT result = save_scene(path.c_str(), &document, file_stamp(path.c_str()));
    const std::string report = result.error + "\n" + result.note;
    if (write(pipe_fds[1], report.data(), report.size()) < 0) _exit(3);
    _exit(0);
  }
  close(pipe_fds[1]);
  std::string report;
  char chunk[512];
  for (ssize_t got; (got = read(pipe_fds[0], chunk, sizeof chunk)) > 0;) report.append(chunk, static_cast<size_t>(got));
  close(pipe_fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {"the child failed", ""};
  const size_t newline = report.find('\n');
  return {report.substr(0, newline), report.substr(newline + 1)};
}

struct Protection {
  const char *what;
  bool root_owns_file;
  mode_t file_mode, folder_mode;
  bool saved;
  const char *said; /* the error or the note */
};

/* Each case's test is named by what it shows, spaces as underscores. */
void PrintTo(const Protection &p, std::ostream *out) { *out << case_name(p.what); }

class SaveAsUser : public ::testing::TestWithParam<Protection> {};

TEST_P(SaveAsUser, KeepsTheFilesProtection) {
  const Protection &p = GetParam();
  const uid_t user = geteuid() == 0 ? 65534 : geteuid(); /* nobody */
  if (geteuid() != 0 && p.root_owns_file) GTEST_SKIP() << "needs root to give a file to root";
  const std::string folder = fresh_folder(), path = folder + "/a.toml";
  write_file(path, kScene);
  ASSERT_EQ(0, chown(folder.c_str(), user, user));
  ASSERT_EQ(0, chown(path.c_str(), p.root_owns_file ? 0 : user, p.root_owns_file ? 0 : user));
  ASSERT_EQ(0, chmod(path.c_str(), p.file_mode));
  ASSERT_EQ(0, chmod(folder.c_str(), p.folder_mode));
  struct stat before;
  ASSERT_EQ(0, stat(path.c_str(), &before));
  const Outcome outcome = save_as_user(path, user);
  chmod(folder.c_str(), 0700);
  struct stat after;
  ASSERT_EQ(0, stat(path.c_str(), &after));
  EXPECT_EQ(p.saved ? kMoved : std::string(kScene), contents(path)) << p.what;
  EXPECT_EQ(p.said, p.saved ? outcome.note : outcome.error) << p.what;
  EXPECT_EQ(before.st_uid, after.st_uid) << p.what << ": the file changed hands";
  EXPECT_EQ(before.st_mode, after.st_mode) << p.what;
}

INSTANTIATE_TEST_SUITE_P(
    Files, SaveAsUser,
    ::testing::Values(Protection{"a read-only file", false, 0444, 0755, false, "a.toml is read-only"},
                      Protection{"another's file we may not write", true, 0644, 0755, false, "a.toml is read-only"},
                      Protection{"another's file we may write", true, 0666, 0755, true,
                                 "saved in place (the file belongs to another user, who keeps it)"},
                      Protection{"a folder that takes no new file", false, 0644, 0555, true,
                                 "saved in place (the folder takes no new file)"},
                      Protection{"our own file", false, 0640, 0755, true, ""}));

/* The box edits a source's values; a source that moves keeps its motion. */
TEST(SourceBox, KeepsAMovingSourcesMotion) {
  SCENE_SOURCE light;
  light.radius = 40;
  SCENE_MOTION swing;
  swing.key = "x";
  swing.keyframes = {{0.0, {10.0, 0.0, 0.0}}, {2.0, {90.0, 0.0, 0.0}}};
  light.motions = {swing};
  std::vector<std::string> values = source_box_values(light);
  const std::vector<std::string> keys = source_box_keys(SHAPE_POINT);
  values[static_cast<size_t>(std::find(keys.begin(), keys.end(), "radius") - keys.begin())] = "55";
  SCENE_SOURCE now;
  int bad = 0;
  ASSERT_EQ("", source_from_box(light, values, &now, &bad));
  EXPECT_EQ(55, now.radius);
  ASSERT_EQ(1u, now.motions.size());
  EXPECT_TRUE(now.motions[0] == swing);
}

TEST(SourceBox, KeepsEveryByteOfALongCoefficientList) {
  SCENE_SOURCE curve;
  curve.shape = SHAPE_CURVE;
  curve.radius = 9;
  curve.scale = 100;
  for (int k = 0; k < 14; k++) curve.coefficients.push_back(0.12345678901234566 + k);
  std::vector<std::string> values = source_box_values(curve);
  const std::vector<std::string> keys = source_box_keys(SHAPE_CURVE);
  const size_t at = static_cast<size_t>(std::find(keys.begin(), keys.end(), "curve.coefficients") - keys.begin());
  ASSERT_GT(values[at].size(), 255u);
  SCENE_SOURCE now;
  int bad = 0;
  ASSERT_EQ("", source_from_box(curve, values, &now, &bad)) << "OK with nothing changed";
  EXPECT_EQ(-1, bad);
  EXPECT_TRUE(scene_source_equal(curve, now));
  values[at].replace(0, values[at].find(','), "7");
  ASSERT_EQ("", source_from_box(curve, values, &now, &bad));
  ASSERT_EQ(14u, now.coefficients.size());
  EXPECT_EQ(7.0, now.coefficients[0]);
  EXPECT_EQ(curve.coefficients[13], now.coefficients[13]);
}

/* A field the loader refuses is named, in plain words where it is not even
 * a value, and marked; the other fields' typing does not matter. */
struct Refusal {
  const char *key, *typed, *said;
};

/* Each case's test is named by its field. */
void PrintTo(const Refusal &r, std::ostream *out) { *out << r.key; }

class BoxRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(BoxRefusal, NamesTheFieldInPlainWords) {
  SCENE_SOURCE light;
  light.shape = SHAPE_POINT;
  light.x = 5;
  light.radius = 9;
  const std::vector<std::string> keys = source_box_keys(SHAPE_POINT);
  std::vector<std::string> values = source_box_values(light);
  const size_t at = static_cast<size_t>(std::find(keys.begin(), keys.end(), GetParam().key) - keys.begin());
  ASSERT_LT(at, keys.size());
  values[4] = "77"; /* a good change elsewhere: y */
  values[at] = GetParam().typed;
  SCENE_SOURCE now;
  int bad = -1;
  EXPECT_EQ(GetParam().said, source_from_box(light, values, &now, &bad));
  EXPECT_EQ(static_cast<int>(at), bad);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, BoxRefusal,
    ::testing::Values(Refusal{"strength", "abc", "strength: \"abc\" is not a number"},
                      Refusal{"x", "", "x: the field is empty"},
                      Refusal{"color", "zz", "color: \"zz\" is not a colour; expected #rrggbb or [red, green, blue]"},
                      Refusal{"radius", "-1", "\"radius\" is -1; expected an integer from 0 to 2147483647"},
                      Refusal{"blend", "both", "unknown blend \"both\"; expected \"add\" or \"subtract\""}));

}  // namespace
