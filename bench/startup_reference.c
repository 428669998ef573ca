/* SPDX-FileCopyrightText: the linearsearch authors
 * SPDX-License-Identifier: MIT
 */
/* The program's whole dialogue written with C stdio, linked dynamically as
 * C programs usually are: the yardstick for what one run of linearsearch
 * costs, start-up and exit included. bench/startup.sh builds and counts it. */

#include <stdio.h>

int main(void) {
  const int list[] = {3, 7, 1, 9, 5};
  const int count = (int)(sizeof list / sizeof list[0]);
  int value = 0;
  int index = -1;

  fputs("Enter the element to search: ", stdout);
  fflush(stdout);
  if (scanf("%d", &value) != 1)
    value = 0;
  for (int i = 0; i < count; ++i) {
    if (list[i] == value) {
      index = i;
      break;
    }
  }
  if (index == -1)
    printf("Element %d not found\n", value);
  else
    printf("Element %d found at index %d\n", value, index);
  fflush(stdout);
  return 0;
}
