# Read by ctest (TEST_INCLUDE_FILES) in a -DVOKRA_SANITIZE=ON build before any
# test starts; the variables reach every test and every program a test starts.
# A finding ends the program with a non-zero status, so the test fails.
set(ENV{ASAN_OPTIONS} "halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_string_checks=1")
set(ENV{UBSAN_OPTIONS} "halt_on_error=1:print_stacktrace=1")
# The sanitizers split their options at ':' and at spaces: the path goes in
# quotes, of a kind it does not hold.
set(suppressions "${CMAKE_CURRENT_LIST_DIR}/lsan.supp")
set(quote "'")
if(suppressions MATCHES "'")
    set(quote "\"")
endif()
if(suppressions MATCHES "\"" AND suppressions MATCHES "'")
    message(FATAL_ERROR "LeakSanitizer cannot be given a path with both kinds of quotes: ${suppressions}")
endif()
set(ENV{LSAN_OPTIONS} "suppressions=${quote}${suppressions}${quote}:print_suppressions=0")
# GTK's accessibility bridge connects to a session bus at start-up and keeps
# what it allocates; no test needs it.
set(ENV{NO_AT_BRIDGE} "1")
