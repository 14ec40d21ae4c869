# The one version of Korvex Manager and its companions: the project version.
# Every program prints it for --version and the Debian package carries it;
# the header is rewritten only when the version changes, so a new version
# rebuilds the few files that include it.
configure_file(${CMAKE_CURRENT_LIST_DIR}/korvex_version.h.in
               ${PROJECT_BINARY_DIR}/generated/korvex_version.h @ONLY)
