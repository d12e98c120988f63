# Prints the size of the built DLL against its budget (cmake -P, FILE, BUDGET).
file(SIZE "${FILE}" size)
get_filename_component(name "${FILE}" NAME)
math(EXPR percent "${size} * 100 / ${BUDGET}")
message(STATUS "${name}: ${size} bytes (${percent}% of the ${BUDGET}-byte budget)")
