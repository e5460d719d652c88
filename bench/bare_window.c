/* The floor for the window's first frame: a bare SDL window of the given size with the
   renderer the game picks on a display without a GPU (software, straight through the
   window system), cleared and presented once. Prints "presented" on stderr then. */
#include <SDL.h>

#include <stdio.h>

int main(int argc, char** argv)
{
    int width = 1280, height = 720;
    if (argc > 1 && sscanf(argv[1], "%dx%d", &width, &height) != 2)
        return 2;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : NULL;
    if (!renderer)
        return 1;
    SDL_SetRenderDrawColor(renderer, 40, 30, 20, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    fprintf(stderr, "presented\n");
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
