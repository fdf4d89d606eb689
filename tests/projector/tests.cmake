strativa_add_test(tst_projector SOURCES projector/tst_projector.cpp DISPLAY)
strativa_add_test(tst_projector_onescreen SOURCES projector/tst_projector_onescreen.cpp DISPLAY XVFB_ARGS --one-screen)
strativa_add_test(tst_projector_wrongres SOURCES projector/tst_projector_wrongres.cpp DISPLAY XVFB_ARGS --layout "-screen 0 1280x800x24 -screen 1 1920x1200x24")
strativa_add_test(tst_keepalive SOURCES projector/tst_keepalive.cpp DISPLAY LIBS X11::Xss)
