/*
 * A scene shown in a window of SDL2, not Allegro: the gradient library
 * draws it straight into a streaming texture's pixels, in SDL's ARGB8888,
 * and draws it again whenever the window is resized, so that the picture
 * always fills it. Escape or closing the window quits; so does the end of
 * SECONDS, when given.
 *
 *   sdl_window SCENE [SECONDS]
 */
#include <SDL.h>
#include <gradient/gradient.h>
#include <gradient/scene.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

/* The longest time SDL's tick counter can wait for: 2^31 - 1 ms. */
#define MOST_SECONDS 2147483.0

/* SECONDS as milliseconds, at least 1; 0 for text that is not a number of
 * seconds above 0 and within MOST_SECONDS. */
static Uint32 milliseconds_of(const char *text) {
  char *end;
  double seconds = strtod(text, &end);
  if (end == text || *end != '\0' || !isfinite(seconds) || seconds <= 0.0 || seconds > MOST_SECONDS) return 0;
  return seconds * 1000.0 < 1.0 ? 1 : (Uint32)(seconds * 1000.0);
}

/* Draws the part of the picture at the window's top-left, w x h. */
static int draw(SDL_Renderer *renderer, SDL_Texture **texture, const GRADIENT_LIST *list, int w, int h) {
  void *pixels;
  int pitch;
  if (*texture) SDL_DestroyTexture(*texture);
  *texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (!*texture || SDL_LockTexture(*texture, NULL, &pixels, &pitch) != 0) return -1;
  gradient_render_buffer(pixels, pitch, w, h, GRADIENT_PIXEL_ARGB8888, list, 0, 0, SDL_GetCPUCount());
  SDL_UnlockTexture(*texture);
  return 0;
}

int main(int argc, char **argv) {
  GRADIENT_LIST list;
  SCENE_ERROR error;
  int32_t width, height;
  SDL_Window *window;
  SDL_Renderer *renderer;
  SDL_Texture *texture = NULL;
  Uint32 end, wait = 0;
  int running = 1, status = 0;
  if (argc < 2 || argc > 3) {
    fputs("usage: sdl_window SCENE [SECONDS]\n", stderr);
    return 2;
  }
  if (argc == 3 && (wait = milliseconds_of(argv[2])) == 0) {
    fprintf(stderr, "sdl_window: SECONDS is \"%s\"; expected a number above 0, at most %.0f\n", argv[2], MOST_SECONDS);
    return 2;
  }
  if (scene_load(argv[1], &list, &width, &height, &error) != 0) {
    fprintf(stderr, "%s\n", error.message);
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "sdl_window: %s\n", SDL_GetError());
    gradient_list_clear(&list);
    return 1;
  }
  window = SDL_CreateWindow("sdl_window", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                            SDL_WINDOW_RESIZABLE);
  renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : NULL;
  if (!renderer || draw(renderer, &texture, &list, width, height) != 0) {
    fprintf(stderr, "sdl_window: %s\n", SDL_GetError());
    running = 0;
    status = 1;
  }
  end = wait ? SDL_GetTicks() + wait : 0;
  while (running) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT || (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE)) running = 0;
      if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
          draw(renderer, &texture, &list, event.window.data1, event.window.data2) != 0)
        running = 0, status = 1;
    }
    SDL_RenderCopy(renderer, texture, NULL, NULL);
    SDL_RenderPresent(renderer);
    if (end && SDL_TICKS_PASSED(SDL_GetTicks(), end)) running = 0;
    SDL_Delay(16);
  }
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  SDL_Quit();
  gradient_list_clear(&list);
  return status;
}
