#pragma once

namespace app {

// The options the item conversion keeps in memory; the others it reads from
// their controls when it needs them. 0 until the settings file is loaded.
struct Settings {
  // 0 no description images, 1 all of them, 2 only those on the marketplace's
  // own image space.
  int desc_image_mode = 0;
  // A description image that failed: 1 keep its reference, 2 delete it,
  // 3 download it again and delete it when that fails too.
  int desc_image_failure = 0;
  // 4 or 5: the 淘宝助理 version the package is for.
  int package_format = 0;

  bool operator==(const Settings&) const = default;
};

}  // namespace app
