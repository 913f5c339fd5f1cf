# The tests of the commands around the build. test_release runs a host
# project's program under Wine; test_make and test_paths run make in clones
# of the checkout and skip where the sources are no git checkout to clone.
if(TEST test_release) # only where the default model is the model built
    qx_test_needs(test_release WINE)
endif()
# test_paths runs the inspector from its clone: a copy of the suite's.
if(TEST test_paths)
    qx_test_needs(test_paths INSPECTOR)
endif()
