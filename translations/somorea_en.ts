<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>Form1</name>
    <message>
        <source>画像ファイル|*.bmp;*.jpg;*.jpeg;*.gif|全てのファイル|*.*|</source>
        <translation>Pictures|*.bmp;*.jpg;*.jpeg;*.gif|All files|*.*|</translation>
    </message>
    <message>
        <source>写真を外す</source>
        <translation>&amp;Take down</translation>
    </message>
    <message>
        <source>写真を飾る</source>
        <translation>H&amp;ang</translation>
    </message>
    <message>
        <source>次回起動時に表示する</source>
        <translation>&amp;Show at next start</translation>
    </message>
    <message>
        <source>写真を選択</source>
        <translation>&amp;Choose…</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>写真を飾る番号（1～5）を選びます</source>
        <translation>Chooses the number (1 to 5) to hang a photo as</translation>
    </message>
    <message>
        <source>この番号に飾る写真（BMP、JPEG、GIF）を選びます</source>
        <translation>Chooses the photo (BMP, JPEG, GIF) to hang as this number</translation>
    </message>
    <message>
        <source>選んだ写真のプレビューです</source>
        <translation>A preview of the chosen photo</translation>
    </message>
    <message>
        <source>選んだ写真の大きさ（ピクセル）です</source>
        <translation>The size of the chosen photo, in pixels</translation>
    </message>
    <message>
        <source>印を付けた写真は、次回の起動時にも同じ場所に表示されます</source>
        <translation>A marked photo comes back to the same place at the next start</translation>
    </message>
    <message>
        <source>写真をデスクトップに飾ります。写真の右クリックで手前に固定され、マウスを重ねると消えます</source>
        <translation>Hangs the photo on the desktop. A right click pins it on top; then it vanishes under the mouse</translation>
    </message>
    <message>
        <source>飾っている写真をすべて外します（設定は残ります）</source>
        <translation>Takes down every photo hung (the settings stay)</translation>
    </message>
    <message>
        <source>%1×%2&#x3000;ピクセル</source>
        <translation>%1×%2 pixels</translation>
    </message>
    <message>
        <source>このファイルの名前には、設定ファイルに保存できない文字が含まれています。
%1

別の名前のファイルを選んでください。</source>
        <translation>The name of this file has characters that the settings file cannot keep.
%1

Please choose a file of another name.</translation>
    </message>
    <message>
        <source>写真が大きすぎて読み込めません（%1）。
%2

もっと小さい写真を選んでください。</source>
        <translation>The photo is too large to load (%1).
%2

Please choose a smaller photo.</translation>
    </message>
    <message>
        <source>写真を読み込めませんでした。
%1

BMP、JPEG、GIF のファイルを選んでください。</source>
        <translation>The photo could not be loaded.
%1

Please choose a BMP, JPEG or GIF file.</translation>
    </message>
    <message>
        <source>写真が大きすぎます</source>
        <translation>Photo too large</translation>
    </message>
    <message>
        <source>写真を読み込めません</source>
        <translation>Photo cannot be loaded</translation>
    </message>
    <message>
        <source>プレビュー</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>写真の大きさ</source>
        <translation>Photo size</translation>
    </message>
    <message>
        <source>ログイン時に起動する設定を変更できませんでした。
%1</source>
        <translation>The start at log-in could not be changed.
%1</translation>
    </message>
    <message>
        <source>写真は 5 枚まで飾れます。
%1

飾っている写真を外してから、もう一度開いてください。</source>
        <translation>Up to five photos can hang.
%1

Take the photos down, then open it again.</translation>
    </message>
</context>
<context>
    <name>app</name>
    <message>
        <source>ソモレア</source>
        <translation>Somorea</translation>
    </message>
    <message>
        <source>配置を保存できませんでした。 %1: %2</source>
        <translation>The layout could not be saved. %1: %2</translation>
    </message>
    <message>
        <source>配置を保存できませんでした。
%1
%2</source>
        <translation>The layout could not be saved.
%1
%2</translation>
    </message>
    <message>
        <source>大きすぎて全体を読めないファイルです。置き換えません</source>
        <translation>The file is too large to be read whole, so it is not replaced</translation>
    </message>
    <message>
        <source>不明なエラー</source>
        <translation>An unknown error</translation>
    </message>
    <message>
        <source>予期しないエラーが起きたため、終了します。

%1</source>
        <translation>An unexpected error occurred: the program ends.

%1</translation>
    </message>
</context>
<context>
    <name>menu</name>
    <message>
        <source>操作</source>
        <translation>Operations</translation>
    </message>
    <message>
        <source>写真の変更</source>
        <translation>&amp;Change photos</translation>
    </message>
    <message>
        <source>写真を外す</source>
        <translation>&amp;Take photos down</translation>
    </message>
    <message>
        <source>手前表示解除</source>
        <translation>&amp;Release pinning</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>ヘルプ</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>使い方</source>
        <translation>&amp;How to use</translation>
    </message>
    <message>
        <source>バージョン情報</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>Setti&amp;ngs</translation>
    </message>
    <message>
        <source>ログイン時に起動</source>
        <translation>&amp;Start at log-in</translation>
    </message>
</context>
<context>
    <name>platform</name>
    <message>
        <source>通常のファイルではありません</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>リンク先のファイルがありません: </source>
        <translation>The file the link names does not exist: </translation>
    </message>
    <message>
        <source>通常のファイルではありません。置き換えません</source>
        <translation>It is not a regular file, so it is not replaced</translation>
    </message>
    <message>
        <source>他のユーザーが置いたリンクはたどりません</source>
        <translation>A link that another user put in a shared folder is not followed</translation>
    </message>
    <message>
        <source>読み取り専用のファイルです。置き換えません</source>
        <translation>The file is read-only, so it is not replaced</translation>
    </message>
    <message>
        <source>文字コードを変換できません。保存しません</source>
        <translation>The text could not be converted to the code page, so nothing is saved</translation>
    </message>
</context>
<context>
    <name>tray</name>
    <message>
        <source>バージョン情報</source>
        <translation>About Somorea</translation>
    </message>
    <message>
        <source>ソモレア バージョン %1</source>
        <translation>Somorea version %1</translation>
    </message>
    <message>
        <source>使い方</source>
        <translation>How to use</translation>
    </message>
    <message>
        <source>使い方の説明（help.txt）が見つかりません。</source>
        <translation>The instructions (help.txt) were not found.</translation>
    </message>
</context>
</TS>
