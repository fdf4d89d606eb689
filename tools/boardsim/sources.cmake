# The board simulator (library + program) registers its targets here.
