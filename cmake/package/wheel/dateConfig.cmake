# The date library for the wheel's almanac: the static build CMakeLists.txt beside this file
# makes, found by the almanac's find_package(date CONFIG).
if(NOT TARGET date::date-tz)
  message(FATAL_ERROR "dateConfig.cmake here serves cmake/package/wheel/CMakeLists.txt only")
endif()
set(date_FOUND TRUE)
