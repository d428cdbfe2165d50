# Box2D 2.4.1, built with the game as a static library (target box2d::box2d).
#
# The sources are Debian's box2d 2.4.1-3 source package, unchanged (see README.md here),
# except that the profile timer of src/common/b2_timer.cpp is replaced by no_clock_timer.cpp:
# Box2D 2.4.1 reads the wall clock for every step, island and time of impact only to fill
# b2Profile, which the game never reads, and those clock reads were about a sixth of a
# headless run's time. Nothing of the simulation depends on them.
#
# Built like Debian builds it (C++11, no fast-math), so the floats are the system
# library's: a seeded run is the same with either.
file(GLOB_RECURSE _nc_box2d_srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/src/*.cpp")
list(FILTER _nc_box2d_srcs EXCLUDE REGEX "/src/common/b2_timer\\.cpp$")
add_library(box2d STATIC ${_nc_box2d_srcs} "${CMAKE_CURRENT_LIST_DIR}/no_clock_timer.cpp")
target_include_directories(box2d SYSTEM PUBLIC "${CMAKE_CURRENT_LIST_DIR}/include"
                           PRIVATE "${CMAKE_CURRENT_LIST_DIR}/src")
set_target_properties(box2d PROPERTIES CXX_STANDARD 11 CXX_STANDARD_REQUIRED YES
                      CXX_EXTENSIONS NO)
# Third-party code: its warnings are upstream's, not ours, and must not fail a build.
target_compile_options(box2d PRIVATE -w)
add_library(box2d::box2d ALIAS box2d)
