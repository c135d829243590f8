# Project-wide warning flags; every target is built -Wall -Wextra clean.
add_compile_options(-Wall -Wextra -Wno-unused-parameter)
