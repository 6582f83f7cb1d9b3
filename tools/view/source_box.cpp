/*
 * The source box in the window: a box of fields (fields_box.h) holding the
 * core's texts of a source (source_box_fields.h).
 */
#include "source_box.h"

#include <allegro.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "fields_box.h"

bool run_source_box(const SCENE_SOURCE &source, const std::string &title, std::vector<std::string> *values,
                    const std::string &problem, int bad_field) {
  const std::vector<std::string> keys = source_box_keys(source.shape);
  if (values->size() != keys.size()) *values = source_box_values(source);
  const auto colour = std::find(keys.begin(), keys.end(), "color");
  return run_fields_box(title, keys, values, problem, bad_field,
                        colour == keys.end() ? -1 : static_cast<int>(colour - keys.begin()));
}
