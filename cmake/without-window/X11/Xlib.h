/* On the include path of the editor's core, which knows no window and no
 * file format but the scene's own records: including this there is an error. */
#error "the editor's core builds without a window system or the TOML parser; this belongs in a front end or in scene/"
