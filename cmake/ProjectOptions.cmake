# Shared compile settings: every target links itempack_options.
add_library(itempack_options INTERFACE)
target_compile_features(itempack_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)

target_compile_options(itempack_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Woverloaded-virtual
  $<$<BOOL:${ITEMPACK_WERROR}>:-Werror>)

# Qt text conversions must be explicit: GBK and UTF-8 meet at the widgets.
target_compile_definitions(itempack_options INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_USE_QSTRINGBUILDER)
