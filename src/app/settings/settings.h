#pragma once

#include <string>

#include "app/settings/listing_rules.h"

namespace app {

// The options live in three forms:
//  - the settings file (settings_file.h) is the saved state, in its own numbers;
//  - Settings below is what a run reads, held in memory since the last load or save;
//  - the option controls (option_controls.h) are the window's, read live where it counts.

// Description images to download.
enum class DescImageMode {
  kOff,
  kAll,
  kMarketOnly,  // only those on the marketplace's own image space
};

// What becomes of a description image that failed. The numbers are the
// settings file's; kNotSet until it was read, and kept like kKeep.
enum class ImageFailure {
  kNotSet = 0,
  kKeep = 1,    // its reference stays
  kDelete = 2,  // its reference goes
  kRetry = 3,   // downloaded again, its reference deleted when that fails too
};

// The 淘宝助理 version a package is for. The settings file says "4", "5" or
// "5u"; kNotSet until it was read, and written like k5X.
enum class PackageFormat {
  kNotSet = 0,
  k4X = 4,
  k5X = 5,
  // The 5.X rows in the file 淘宝助理 5.X itself exports: UTF-16LE,
  // tab-separated, under the 63-column header (convert/package_columns.h).
  k5XUnicode = 6,
};

struct Settings {
  DescImageMode desc_image_mode = DescImageMode::kOff;
  ImageFailure desc_image_failure = ImageFailure::kNotSet;
  PackageFormat package_format = PackageFormat::kNotSet;
  ListingRules listing_rules;  // [RULES], all off unless set
  // The box that says which [RULES] value does not read, GBK; empty when all
  // read. A run or a collect does not start while it is set.
  std::string rules_problem = {};
  // [SAVE] import_folder as app::ParseImportFolder gives it (GBK): where the
  // seller copies the package folder on the Windows machine that imports it;
  // empty: the images are named as on this machine.
  std::string import_folder = {};
  // The box that says the saved import folder is no Windows folder, GBK;
  // empty when it is one or none is set. A run does not start while it is set.
  std::string import_folder_problem = {};

  bool operator==(const Settings&) const = default;
};

}  // namespace app
